#include "app/MenuBarIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sv::menubaricons {

Parsed parse(const QString& name) {
    Parsed out;
    if (name == QLatin1String("menu-alt")) {
        out.valid = true;
        out.state = QStringLiteral("alt");
        return out;
    }
    if (!name.startsWith(QLatin1String("menu")))
        return out;
    QString rest = name.mid(4);
    if (rest.startsWith(QLatin1String("-dark"))) {
        out.dark = true;
        rest = rest.mid(5);
    }
    if (rest.isEmpty()) {
        out.valid = true;
        return out;
    }
    if (!rest.startsWith(QLatin1Char('-')))
        return out;
    out.state = rest.mid(1);
    if (out.state == QLatin1String("nonet") || out.state == QLatin1String("success") ||
        out.state == QLatin1String("error")) {
        out.valid = true;
        return out;
    }
    bool number = false;
    const int p = out.state.toInt(&number);
    if (number && p >= 0 && p <= 100 && p % 10 == 0 && out.state == QString::number(p)) {
        out.valid = true;
        out.percent = p;
    }
    return out;
}

namespace {

// A small vessel under a cloud line: hull, mast and sail.
QPainterPath vessel(qreal s) {
    QPainterPath path;
    path.moveTo(0.12 * s, 0.62 * s);
    path.lineTo(0.88 * s, 0.62 * s);
    path.lineTo(0.74 * s, 0.82 * s);
    path.lineTo(0.26 * s, 0.82 * s);
    path.closeSubpath();
    path.moveTo(0.5 * s, 0.56 * s);
    path.lineTo(0.5 * s, 0.14 * s);
    path.lineTo(0.8 * s, 0.56 * s);
    path.closeSubpath();
    return path;
}

} // namespace

QImage image(const QString& name, int size) {
    const Parsed p = parse(name);
    if (!p.valid || size <= 0)
        return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor ink = p.dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x22, 0x22, 0x22);
    // Two tones: the drawing sits on a halo of the other tone, so it reads on a light and on a
    // dark panel whichever the guess of the panel's colour was.
    const QColor halo = p.dark ? QColor(0x22, 0x22, 0x22, 200) : QColor(0xf2, 0xf2, 0xf2, 200);
    const QPainterPath shape = vessel(s);
    // The halo is stroked opaque and then made as translucent as its colour says: a translucent
    // pen is stroked through an outline of the stroke, which takes milliseconds the first time
    // (the pixels come out the same, to a unit).
    painter.setPen(QPen(QColor(halo.rgb()), s * 0.17, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(shape);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(img.rect(), QColor(0, 0, 0, halo.alpha()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPen pen(ink, s * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    if (p.state == QLatin1String("alt"))
        painter.fillPath(shape, QColor(0x1e, 0x88, 0xe5));
    painter.drawPath(shape);

    if (p.percent >= 0) {
        // A bar along the bottom, filled to the percentage.
        const QRectF track(0.08 * s, 0.88 * s, 0.84 * s, 0.1 * s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 70));
        painter.drawRoundedRect(track, 0.05 * s, 0.05 * s);
        QRectF done = track;
        done.setWidth(track.width() * p.percent / 100.0);
        painter.setBrush(QColor(0x1e, 0x88, 0xe5));
        painter.drawRoundedRect(done, 0.05 * s, 0.05 * s);
    } else if (p.state == QLatin1String("nonet")) {
        painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), s * 0.08, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0.1 * s, 0.1 * s), QPointF(0.9 * s, 0.9 * s));
    } else if (p.state == QLatin1String("success")) {
        painter.setPen(QPen(QColor(0x2e, 0x7d, 0x32), s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(0.08 * s, 0.3 * s), QPointF(0.2 * s, 0.44 * s),
                                        QPointF(0.42 * s, 0.12 * s)}));
    } else if (p.state == QLatin1String("error")) {
        painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), s * 0.1, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0.08 * s, 0.1 * s), QPointF(0.34 * s, 0.36 * s));
        painter.drawLine(QPointF(0.34 * s, 0.1 * s), QPointF(0.08 * s, 0.36 * s));
    }
    painter.end();
    return img;
}

QIcon applicationIcon() {
    const QIcon set = QGuiApplication::windowIcon();
    if (!set.isNull())
        return set;
    return QIcon(QPixmap::fromImage(image(QStringLiteral("menu-alt"), 256)));
}

} // namespace sv::menubaricons
