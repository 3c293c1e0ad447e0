#include "app/FeatureIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace sv::featureicons {

namespace {

using Draw = void (*)(QPainter&, qreal s, const QColor& c);

void artFrame(QPainter& p, qreal s, const QColor& c) {
    p.drawRoundedRect(QRectF(0.1 * s, 0.16 * s, 0.8 * s, 0.68 * s), 0.08 * s, 0.08 * s);
    QPainterPath hills;
    hills.moveTo(0.18 * s, 0.74 * s);
    hills.lineTo(0.4 * s, 0.46 * s);
    hills.lineTo(0.56 * s, 0.64 * s);
    hills.lineTo(0.66 * s, 0.54 * s);
    hills.lineTo(0.82 * s, 0.74 * s);
    hills.closeSubpath();
    p.fillPath(hills, c);
    p.setBrush(c);
    p.drawEllipse(QPointF(0.66 * s, 0.34 * s), 0.06 * s, 0.06 * s);
}

void lockShield(QPainter& p, qreal s, const QColor& c) {
    QPainterPath shield;
    shield.moveTo(0.5 * s, 0.08 * s);
    shield.lineTo(0.84 * s, 0.2 * s);
    shield.cubicTo(0.84 * s, 0.58 * s, 0.7 * s, 0.78 * s, 0.5 * s, 0.92 * s);
    shield.cubicTo(0.3 * s, 0.78 * s, 0.16 * s, 0.58 * s, 0.16 * s, 0.2 * s);
    shield.closeSubpath();
    p.drawPath(shield);
    p.fillRect(QRectF(0.38 * s, 0.46 * s, 0.24 * s, 0.2 * s), c);
    p.drawArc(QRectF(0.42 * s, 0.32 * s, 0.16 * s, 0.24 * s), 0, 180 * 16);
}

void star(QPainter& p, QPointF centre, qreal r, const QColor& c) {
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - r);
    path.quadTo(centre, QPointF(centre.x() + r, centre.y()));
    path.quadTo(centre, QPointF(centre.x(), centre.y() + r));
    path.quadTo(centre, QPointF(centre.x() - r, centre.y()));
    path.quadTo(centre, QPointF(centre.x(), centre.y() - r));
    p.fillPath(path, c);
}

void sparkles(QPainter& p, qreal s, const QColor& c) {
    star(p, QPointF(0.42 * s, 0.56 * s), 0.34 * s, c);
    star(p, QPointF(0.78 * s, 0.22 * s), 0.16 * s, c);
    star(p, QPointF(0.8 * s, 0.78 * s), 0.1 * s, c);
}

void checkerboard(QPainter& p, qreal s, const QColor& c) {
    const QRectF box(0.1 * s, 0.2 * s, 0.8 * s, 0.6 * s);
    p.drawRect(box);
    const qreal w = box.width() / 4, h = box.height() / 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row + col) % 2 == 0)
                p.fillRect(QRectF(box.left() + col * w, box.top() + row * h, w, h), c);
}

void trash(QPainter& p, qreal s, const QColor&) {
    p.drawLine(QPointF(0.18 * s, 0.24 * s), QPointF(0.82 * s, 0.24 * s));
    p.drawLine(QPointF(0.4 * s, 0.14 * s), QPointF(0.6 * s, 0.14 * s));
    QPainterPath can;
    can.moveTo(0.26 * s, 0.24 * s);
    can.lineTo(0.32 * s, 0.88 * s);
    can.lineTo(0.68 * s, 0.88 * s);
    can.lineTo(0.74 * s, 0.24 * s);
    p.drawPath(can);
    for (qreal x : {0.42, 0.58})
        p.drawLine(QPointF(x * s, 0.38 * s), QPointF(x * s, 0.76 * s));
}

void dottedUnderline(QPainter& p, qreal s, const QColor& c) {
    // Three letter shapes (a, b, c) over a dotted line.
    p.drawEllipse(QRectF(0.08 * s, 0.42 * s, 0.22 * s, 0.22 * s));
    p.drawLine(QPointF(0.3 * s, 0.42 * s), QPointF(0.3 * s, 0.64 * s));
    p.drawEllipse(QRectF(0.4 * s, 0.42 * s, 0.22 * s, 0.22 * s));
    p.drawLine(QPointF(0.4 * s, 0.2 * s), QPointF(0.4 * s, 0.64 * s));
    p.drawArc(QRectF(0.7 * s, 0.42 * s, 0.22 * s, 0.22 * s), 45 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF((0.12 + i * 0.152) * s, 0.8 * s), 0.035 * s, 0.035 * s);
}

Draw drawing(const QString& symbol) {
    if (symbol == QLatin1String("photo.artframe"))
        return artFrame;
    if (symbol == QLatin1String("lock.shield"))
        return lockShield;
    if (symbol == QLatin1String("sparkles"))
        return sparkles;
    if (symbol == QLatin1String("checkerboard.rectangle"))
        return checkerboard;
    if (symbol == QLatin1String("trash"))
        return trash;
    if (symbol == QLatin1String("textformat.abc.dottedunderline"))
        return dottedUnderline;
    return nullptr;
}

} // namespace

bool has(const QString& symbol) {
    return drawing(symbol) != nullptr;
}

QImage image(const QString& symbol, int size, const QColor& colour) {
    const Draw draw = drawing(symbol);
    if (!draw || size <= 0)
        return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter, size, colour);
    painter.end();
    return img;
}

} // namespace sv::featureicons
