#include "annotation/items/ArrowAnnotationFrame.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/ArrowCanvasPaths.h"

#include <algorithm>

namespace sv {

QRectF arrowAnnotationFrame(const ShapeAnnotation& arrow) {
    using M = AnnotationCanvasMetrics;
    using P = ArrowCanvasPaths;
    const QPointF tail = arrow.origin;
    const QPointF tip = arrow.origin + QPointF(arrow.size.width(), arrow.size.height());
    double minX = std::min(tail.x(), tip.x()), minY = std::min(tail.y(), tip.y());
    double maxX = std::max(tail.x(), tip.x()), maxY = std::max(tail.y(), tip.y());
    const auto hold = [&](QPointF p) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    };

    const bool curved = arrow.arrowCurveAlong != 0 || arrow.arrowCurvePerpendicular != 0;
    QPointF control;
    if (curved) {
        control =
            P::arrowControlPoint(tail, tip, arrow.arrowCurveAlong, arrow.arrowCurvePerpendicular);
        hold(control);
    }
    const double head = P::arrowheadLength(tail, tip, arrow.lineWidth);
    if (arrow.tipArrowhead != ArrowheadStyle::none) {
        const auto [w1, w2] = P::arrowheadWingPoints(tip, curved ? control : tail, head);
        hold(w1);
        hold(w2);
    }
    if (arrow.tailArrowhead != ArrowheadStyle::none) {
        const auto [w1, w2] = P::arrowheadWingPoints(tail, curved ? control : tip, head);
        hold(w1);
        hold(w2);
    }

    const double handle = M::scaledHandleDiameter();
    const double pad = std::max(M::pixelDiameterValue(std::max(arrow.lineWidth, 2.0)) +
                                    M::pixelDiameterValue(20) * 0.5,
                                2 + handle * 0.5);
    QRectF frame(minX - pad, minY - pad, (maxX - minX) + 2 * pad, (maxY - minY) + 2 * pad);
    const double minSide = handle + 8;
    if (frame.width() < minSide) {
        frame.setX(frame.x() - (minSide - frame.width()) / 2);
        frame.setWidth(minSide);
    }
    if (frame.height() < minSide) {
        frame.setY(frame.y() - (minSide - frame.height()) / 2);
        frame.setHeight(minSide);
    }
    return frame;
}

} // namespace sv
