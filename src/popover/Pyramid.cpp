#include "popover/Pyramid.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace sv::pyramid {

QRectF resizingBehaviorApply(Resizing behaviour, const QRectF& design, const QRectF& target) {
    if (design == target || target.isEmpty())
        return design;
    double sx = std::abs(target.width() / design.width());
    double sy = std::abs(target.height() / design.height());
    switch (behaviour) {
    case Resizing::AspectFit:
        sx = sy = std::min(sx, sy);
        break;
    case Resizing::AspectFill:
        sx = sy = std::max(sx, sy);
        break;
    case Resizing::Stretch:
        break;
    case Resizing::Center:
        sx = sy = 1;
        break;
    }
    QRectF out(0, 0, std::abs(design.width() * sx), std::abs(design.height() * sy));
    out.moveCenter(target.center());
    return out;
}

void drawCanvas1(QPainter& painter, const QRectF& frame, Resizing resizing, const QColor& colour, double devicePixel) {
    const QRectF to = resizingBehaviorApply(resizing, kDesign, frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(to.topLeft());
    painter.scale(to.width() / kDesign.width(), to.height() / kDesign.height());
    // The design's y grows upwards from its base; here the base is the bottom edge.
    auto at = [](double x, double y) { return QPointF(x, kDesign.height() - y); };
    QPen pen(colour, devicePixel);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainterPath triangle;
    triangle.moveTo(at(17.5, 13));
    triangle.lineTo(at(34, -2));
    triangle.lineTo(at(1, -2));
    triangle.closeSubpath();
    painter.fillPath(triangle, colour);
    painter.strokePath(triangle, pen);
    QPainterPath base;
    base.moveTo(at(1.5, -1.5));
    base.lineTo(at(3.75, 0.5));
    base.lineTo(at(25.5, 0.5));
    base.lineTo(at(31.25, 0.5));
    base.lineTo(at(33.5, -1.5));
    painter.strokePath(base, pen);
    painter.restore();
}

} // namespace sv::pyramid
