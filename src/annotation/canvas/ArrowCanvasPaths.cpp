#include "annotation/canvas/ArrowCanvasPaths.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"

#include <algorithm>
#include <cmath>

namespace sv {

QPointF ArrowCanvasPaths::arrowControlPoint(QPointF tail, QPointF tip, double along,
                                            double perpendicular) {
    const QPointF d = tip - tail;
    const QPointF mid = (tail + tip) / 2;
    if (std::hypot(d.x(), d.y()) <= 0.001)
        return mid;
    const QPointF normal(-d.y(), d.x());
    return mid + along * d + perpendicular * normal;
}

std::pair<double, double> ArrowCanvasPaths::arrowCurveParameters(QPointF tail, QPointF tip,
                                                                 QPointF control) {
    const QPointF d = tip - tail;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0.001)
        return {0, 0};
    const QPointF u = d / len;
    const QPointF v = control - (tail + tip) / 2;
    return {(u.x() * v.x() + u.y() * v.y()) / len, (u.x() * v.y() - u.y() * v.x()) / len};
}

QPointF ArrowCanvasPaths::quadraticBezierPoint(QPointF start, QPointF end, QPointF control,
                                               double t) {
    const double u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * end;
}

double ArrowCanvasPaths::arrowheadLengthFactor(QPointF tail, QPointF tip, double lineWidth) {
    const double d = 25 * lineWidth * AnnotationCanvasMetrics::currentBackingScaleFactor();
    if (!(d > 0.001))
        return 0;
    const QPointF v = tip - tail;
    return std::min(std::hypot(v.x(), v.y()) / d, 1.0);
}

double ArrowCanvasPaths::arrowheadLength(QPointF tail, QPointF tip, double lineWidth) {
    return 10 * lineWidth * AnnotationCanvasMetrics::currentBackingScaleFactor() *
           arrowheadLengthFactor(tail, tip, lineWidth);
}

std::pair<QPointF, QPointF> ArrowCanvasPaths::arrowheadWingPoints(QPointF end, QPointF direction,
                                                                  double length) {
    const double theta = std::atan2(direction.y() - end.y(), direction.x() - end.x());
    const auto wing = [&](double angle) {
        return end + length * QPointF(std::cos(angle), std::sin(angle));
    };
    return {wing(theta - kWingAngle), wing(theta + kWingAngle)};
}

} // namespace sv
