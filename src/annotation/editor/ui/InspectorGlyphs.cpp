#include "annotation/editor/ui/InspectorGlyphs.h"

#include "platform/ui/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sv {

namespace {

QPolygonF triangle(bool left) {
    return left ? QPolygonF({QPointF(3, 8), QPointF(13, 3), QPointF(13, 13)})
                : QPolygonF({QPointF(13, 8), QPointF(3, 3), QPointF(3, 13)});
}

QPainterPath drop() {
    QPainterPath path;
    path.moveTo(8, 1.5);
    path.cubicTo(12, 6.5, 13, 9, 13, 10);
    path.cubicTo(13, 13, 10.8, 14.5, 8, 14.5);
    path.cubicTo(5.2, 14.5, 3, 13, 3, 10);
    path.cubicTo(3, 9, 4, 6.5, 8, 1.5);
    path.closeSubpath();
    return path;
}

// The glyph in a 16 × 16 box; false for a name it does not know.
bool draw(QPainter& p, const QString& name, const QColor& ink) {
    const auto lines = [&p](std::initializer_list<std::pair<double, double>> rows, double y0) {
        double y = y0;
        for (const auto& [from, to] : rows) {
            p.drawLine(QPointF(from, y), QPointF(to, y));
            y += 3.5;
        }
    };
    if (name == QLatin1String("minus")) {
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("arrowtriangle.left") ||
               name == QLatin1String("arrowtriangle.right")) {
        p.drawPolygon(triangle(name.endsWith(QLatin1String("left"))));
    } else if (name == QLatin1String("arrowtriangle.left.fill") ||
               name == QLatin1String("arrowtriangle.right.fill")) {
        p.setBrush(ink);
        p.drawPolygon(triangle(name.contains(QLatin1String("left"))));
    } else if (name == QLatin1String("drop")) {
        p.drawPath(drop());
    } else if (name == QLatin1String("drop.halffull")) {
        p.drawPath(drop());
        p.save();
        p.setClipRect(QRectF(0, 9, 16, 7));
        p.fillPath(drop(), ink);
        p.restore();
    } else if (name == QLatin1String("drop.fill")) {
        p.fillPath(drop(), ink);
        p.drawPath(drop());
    } else if (name == QLatin1String("rectangle")) {
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
    } else if (name == QLatin1String("circle")) {
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else if (name == QLatin1String("text.alignleft")) {
        lines({{2, 14}, {2, 10}, {2, 14}, {2, 9}}, 2.5);
    } else if (name == QLatin1String("text.aligncenter")) {
        lines({{2, 14}, {4, 12}, {2, 14}, {5, 11}}, 2.5);
    } else if (name == QLatin1String("text.alignright")) {
        lines({{2, 14}, {6, 14}, {2, 14}, {7, 14}}, 2.5);
    } else if (name.startsWith(QLatin1String("align.vertical."))) {
        const double y = name.endsWith(QLatin1String("top"))      ? 2.5
                         : name.endsWith(QLatin1String("center")) ? 8
                                                                  : 13.5;
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        const double h = 5;
        const double top = name.endsWith(QLatin1String("top"))      ? 4
                           : name.endsWith(QLatin1String("center")) ? 8 - h / 2
                                                                    : 12 - h;
        p.setBrush(ink);
        p.drawRect(QRectF(4.5, top, 2.5, h));
        p.drawRect(QRectF(9, top, 2.5, h));
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon inspectorGlyph(const QString& symbolName, const QColor& ink, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const bool drawn = draw(p, symbolName, ink);
        p.end();
        if (!drawn)
            return symbolicons::icon(symbolName, ink);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace sv
