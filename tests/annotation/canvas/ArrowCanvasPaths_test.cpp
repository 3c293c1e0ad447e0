// Arrow geometry: control point and its inverse, points on the curve, head length and wings.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/ArrowCanvasPaths.h"

#include <gtest/gtest.h>

using namespace sv;
using P = ArrowCanvasPaths;

namespace {

void expectNear(QPointF actual, QPointF expected, double eps = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
}

} // namespace

TEST(ArrowCanvasPaths, ControlPointAndItsInverse) {
    struct Case {
        QPointF tail, tip;
        double along, perp;
        QPointF control;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 0, 0.2, {50, 20}},      // below the shaft on screen
        {{0, 0}, {100, 0}, 0, 0, {50, 0}},         // straight: the midpoint
        {{0, 0}, {100, 0}, 0.25, 0, {75, 0}},      // along the shaft
        {{10, 10}, {10, 60}, 0.1, -0.5, {35, 40}}, // a downward shaft: across is to the left
        {{5, 5}, {5.0005, 5}, 3, 3, {5.00025, 5}}, // 0.0005 long: the midpoint
    };
    for (const Case& c : cases) {
        const QPointF control = P::arrowControlPoint(c.tail, c.tip, c.along, c.perp);
        expectNear(control, c.control);
        const auto [along, perp] = P::arrowCurveParameters(c.tail, c.tip, control);
        if (QLineF(c.tail, c.tip).length() > 0.001) {
            EXPECT_NEAR(along, c.along, 1e-12);
            EXPECT_NEAR(perp, c.perp, 1e-12);
        } else {
            EXPECT_EQ(along, 0);
            EXPECT_EQ(perp, 0);
        }
    }
    // An arbitrary control point round-trips.
    const QPointF t(13, -7), p(-40, 90), c(3, 51);
    const auto [a, q] = P::arrowCurveParameters(t, p, c);
    expectNear(P::arrowControlPoint(t, p, a, q), c);
}

TEST(ArrowCanvasPaths, QuadraticBezierPoints) {
    const QPointF t(0, 0), p(100, 0), c(50, 40);
    expectNear(P::quadraticBezierPoint(t, p, c, 0), t);
    expectNear(P::quadraticBezierPoint(t, p, c, 1), p);
    expectNear(P::quadraticBezierPoint(t, p, c, 0.5), QPointF(50, 20));
}

TEST(ArrowCanvasPaths, HeadLengthFollowsWidthLengthAndScale) {
    struct Case {
        double scale, length, width, factor, head;
    };
    const Case cases[] = {
        {1, 200, 4, 1, 40},  // ten line widths
        {1, 50, 4, 0.5, 20}, // at most 0.4 × the length
        {2, 200, 4, 1, 80},  // the backing scale doubles it
        {1, 0, 4, 0, 0},     // tail on tip
        {1, 200, 0, 0, 0},   // no width, no head
        {1, 100, 1, 1, 10},
    };
    for (const Case& c : cases) {
        const ScopedBackingScale pinned(c.scale);
        const QPointF tail(10, 10), tip(10 + c.length, 10);
        EXPECT_DOUBLE_EQ(P::arrowheadLengthFactor(tail, tip, c.width), c.factor);
        EXPECT_DOUBLE_EQ(P::arrowheadLength(tail, tip, c.width), c.head);
    }
}

TEST(ArrowCanvasPaths, WingsLeaveTheShaftAtEighteenDegrees) {
    const auto [w1, w2] = P::arrowheadWingPoints({100, 0}, {0, 0}, 10);
    expectNear(w1, {90.4894348370485, 3.090169943749474}, 1e-12);
    expectNear(w2, {90.4894348370485, -3.090169943749474}, 1e-12);
    // A tail head pointing left, seen from a tip to its right.
    const auto [t1, t2] = P::arrowheadWingPoints({0, 0}, {100, 0}, 10);
    expectNear(t1, {9.51056516295, -3.09016994375}, 1e-9);
    expectNear(t2, {9.51056516295, 3.09016994375}, 1e-9);
}
