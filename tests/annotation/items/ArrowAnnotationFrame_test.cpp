// The frame an arrow item is laid out in.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/ArrowCanvasPaths.h"
#include "annotation/items/ArrowAnnotationFrame.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

ShapeAnnotation arrow(QPointF tail, QPointF tip, double width, ArrowheadStyle tailHead,
                      ArrowheadStyle tipHead, double along = 0, double perp = 0) {
    return ShapeAnnotation{.shape = Tool::arrow,
                           .origin = tail,
                           .size = QSizeF(tip.x() - tail.x(), tip.y() - tail.y()),
                           .lineWidth = width,
                           .arrowCurveAlong = along,
                           .arrowCurvePerpendicular = perp,
                           .tailArrowhead = tailHead,
                           .tipArrowhead = tipHead};
}

constexpr auto none = ArrowheadStyle::none;
constexpr auto open = ArrowheadStyle::open;

} // namespace

TEST(ArrowAnnotationFrame, MarginsMinimumSidesAndHeads) {
    struct Case {
        const char* what;
        double scale;
        ShapeAnnotation item;
        QRectF frame;
    };
    const Case cases[] = {
        {"straight, no heads", 1, arrow({100, 100}, {200, 150}, 4, none, none), {72, 72, 156, 106}},
        {"zero length", 1, arrow({50, 50}, {50, 50}, 2, none, none), {26, 26, 48, 48}},
        {"thin lines pad as width 2",
         1,
         arrow({50, 50}, {50, 50}, 0.5, none, none),
         {26, 26, 48, 48}},
        {"drawn backwards", 1, arrow({200, 150}, {100, 100}, 4, none, none), {72, 72, 156, 106}},
        {"zero curve adds nothing",
         1,
         arrow({100, 100}, {200, 150}, 4, none, none, 0, 0),
         {72, 72, 156, 106}},
        // Control point (50, 20) of a 100-point shaft: the box reaches it, not just the curve.
        {"bent", 1, arrow({0, 0}, {100, 0}, 2, none, none, 0, 0.2), {-24, -24, 148, 68}},
        // Scale 2: pad 2 × 2 × 2 + 40 = 48, minimum side 52.
        {"scale 2", 2, arrow({50, 50}, {50, 50}, 2, none, none), {2, 2, 96, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedBackingScale pinned(c.scale);
        const QRectF f = arrowAnnotationFrame(c.item);
        EXPECT_DOUBLE_EQ(f.x(), c.frame.x());
        EXPECT_DOUBLE_EQ(f.y(), c.frame.y());
        EXPECT_DOUBLE_EQ(f.width(), c.frame.width());
        EXPECT_DOUBLE_EQ(f.height(), c.frame.height());
        EXPECT_EQ(arrowLayoutRect(c.item), f);
    }
}

TEST(ArrowAnnotationFrame, EachShownHeadWidensTheBoxByItsWings) {
    const ScopedBackingScale pinned(1);
    // A vertical arrow: its heads stick out sideways, beyond the bare shaft's box.
    const QPointF tail(100, 0), tip(100, 300);
    const QRectF bare = arrowAnnotationFrame(arrow(tail, tip, 4, none, none));
    const QRectF tipOnly = arrowAnnotationFrame(arrow(tail, tip, 4, none, open));
    const QRectF both = arrowAnnotationFrame(arrow(tail, tip, 4, open, ArrowheadStyle::filled));
    const auto [w1, w2] = ArrowCanvasPaths::arrowheadWingPoints(
        tip, tail, ArrowCanvasPaths::arrowheadLength(tail, tip, 4));
    const double pad = 28;
    EXPECT_DOUBLE_EQ(tipOnly.left(), std::min(w1.x(), w2.x()) - pad);
    EXPECT_DOUBLE_EQ(tipOnly.right(), std::max(w1.x(), w2.x()) + pad);
    EXPECT_LT(tipOnly.left(), bare.left());
    EXPECT_EQ(tipOnly.top(), bare.top());
    EXPECT_EQ(both.left(), tipOnly.left()); // both heads equally wide
    // A head of style none adds nothing even when the other one shows.
    EXPECT_EQ(arrowAnnotationFrame(arrow(tail, tip, 4, none, open)), tipOnly);
}
