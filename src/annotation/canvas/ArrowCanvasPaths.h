#pragma once

// The geometry of an arrow item shared by the arrow's drawing and its frame: the curve's control
// point and its inverse, a point on the curve, the head length and the head's wing points. Canvas
// points, y downwards. Pure apart from the head length, which reads the backing scale.

#include <QPointF>
#include <utility>

namespace sv {

struct ArrowCanvasPaths {
    // Half an opening angle of a head: 18 degrees.
    static constexpr double kWingAngle = 0.3141592653589793;

    // The midpoint moved `along` × length along the shaft and `perpendicular` × length across it
    // (towards the bottom of the screen for a shaft pointing right); the midpoint for a shaft no
    // longer than 0.001.
    static QPointF arrowControlPoint(QPointF tail, QPointF tip, double along, double perpendicular);
    // The (along, perpendicular) that give `control` back; (0, 0) for a shaft no longer than 0.001.
    static std::pair<double, double> arrowCurveParameters(QPointF tail, QPointF tip,
                                                          QPointF control);
    static QPointF quadraticBezierPoint(QPointF start, QPointF end, QPointF control, double t);
    // min(length ÷ (25 × w × s), 1); 0 when 25 × w × s is not above 0.001.
    static double arrowheadLengthFactor(QPointF tail, QPointF tip, double lineWidth);
    // 10 × w × s × the factor: ten line widths, at most 0.4 × the straight length.
    static double arrowheadLength(QPointF tail, QPointF tip, double lineWidth);
    // The two wing ends of a head at `end` pointing away from `direction`, `length` long.
    static std::pair<QPointF, QPointF> arrowheadWingPoints(QPointF end, QPointF direction,
                                                           double length);
};

} // namespace sv
