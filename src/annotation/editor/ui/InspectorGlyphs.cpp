#include "annotation/editor/ui/InspectorGlyphs.h"

#include "annotation/editor/InspectorSymbols.h"
#include "platform/ui/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sv {

namespace {

namespace S = inspectorsymbols;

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
    if (name == S::minus) {
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == S::triangleLeft || name == S::triangleRight) {
        p.drawPolygon(triangle(name == S::triangleLeft));
    } else if (name == S::triangleLeftFill || name == S::triangleRightFill) {
        p.setBrush(ink);
        p.drawPolygon(triangle(name == S::triangleLeftFill));
    } else if (name == S::drop) {
        p.drawPath(drop());
    } else if (name == S::dropHalf) {
        p.drawPath(drop());
        p.save();
        p.setClipRect(QRectF(0, 9, 16, 7));
        p.fillPath(drop(), ink);
        p.restore();
    } else if (name == S::dropFill) {
        p.fillPath(drop(), ink);
        p.drawPath(drop());
    } else if (name == S::rectangle) {
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
    } else if (name == S::circle) {
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else if (name == S::alignLeft) {
        lines({{2, 14}, {2, 10}, {2, 14}, {2, 9}}, 2.5);
    } else if (name == S::alignCenter) {
        lines({{2, 14}, {4, 12}, {2, 14}, {5, 11}}, 2.5);
    } else if (name == S::alignRight) {
        lines({{2, 14}, {6, 14}, {2, 14}, {7, 14}}, 2.5);
    } else if (name == S::alignTop || name == S::alignMiddle || name == S::alignBottom) {
        const double y = name == S::alignTop ? 2.5 : name == S::alignMiddle ? 8 : 13.5;
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        const double h = 5;
        const double top = name == S::alignTop ? 4 : name == S::alignMiddle ? 8 - h / 2 : 12 - h;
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
