// The radial panel's wedge: the drop-position test at the rim, below the apex, on the icon's
// and the title's grown boxes, and the layout and apex rounding it rests on.
#include "popover/RadialWedge.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace sv;
using namespace sv::radialwedge;

namespace {

QPointF polar(double distance, double degrees, const QPointF& apex = {}) {
    const double a = degrees * std::numbers::pi / 180;
    return apex + QPointF(distance * std::cos(a), distance * std::sin(a));
}

bool valid(const QPointF& q, RadialQuadrant quadrant, double r = 96) {
    return isValidDropPosition(q, quadrant, r, layout(quadrant, r, kTitleFittedSize));
}

} // namespace

TEST(RadialWedge, DropPositionsAtTheRimBelowTheApexAndOnTheLabels) {
    const QPointF leftApex(96, 0);
    struct Case {
        const char* what;
        RadialQuadrant quadrant;
        QPointF q;
        bool expected;
    };
    const Case cases[] = {
        {"rim + 0.4", RadialQuadrant::topRight, polar(96.4, 45), true},
        {"rim + 0.6", RadialQuadrant::topRight, polar(96.6, 45), false},
        {"rim + 0.4 near the x axis", RadialQuadrant::topRight, polar(96.4, 5), true},
        {"left rim + 0.4", RadialQuadrant::topLeft, polar(96.4, 135, leftApex), true},
        {"left rim + 0.6", RadialQuadrant::topLeft, polar(96.6, 135, leftApex), false},
        {"below the apex line", RadialQuadrant::topRight, {50, -0.01}, false},
        {"beside the apex, far side", RadialQuadrant::topLeft, {96.5, 60}, false},
        // The title is at least 88.32 wide around the centroid (40.74), so its grown box reaches
        // 40.74 - 44.16 - 8 = -11.42 on the far side of the straight edge.
        {"title's grown box beyond the edge", RadialQuadrant::topRight, {-11, 30}, true},
        {"just beyond the title's grown box", RadialQuadrant::topRight, {-11.5, 30}, false},
        // The icon's 44 × 44 box around its centre (40.74, 49.24) reaches 62.74 across.
        {"icon box", RadialQuadrant::topRight, {62.7, 71.2}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valid(c.q, c.quadrant), c.expected) << c.what;
}

TEST(RadialWedge, LayoutAndRounding) {
    EXPECT_NEAR(apexRounding(96), 12.48, 1e-9);
    EXPECT_EQ(apexRounding(61), 8);
    EXPECT_EQ(apexRounding(131), 17);
    EXPECT_NEAR(titleMinimumWidth(96), 88.32, 1e-9);
    EXPECT_EQ(titleMinimumWidth(200), 120);

    const double u = 4 * 96 / (3 * std::numbers::pi);
    const Layout right = layout(RadialQuadrant::topRight, 96, {38, 14});
    EXPECT_NEAR(right.title.width(), 88.32, 1e-9);
    EXPECT_NEAR(right.title.center().x(), u, 1e-9);
    EXPECT_NEAR(right.title.y(), u - (19 + 14) / 2.0, 1e-9);
    EXPECT_NEAR(right.icon.y(), right.title.bottom() + 3, 1e-9);
    EXPECT_EQ(right.icon.size(), QSizeF(16, 16));
    const Layout left = layout(RadialQuadrant::topLeft, 96, {130, 14});
    EXPECT_NEAR(left.title.width(), 130, 1e-9) << "a wider title keeps its fitted width";
    EXPECT_NEAR(left.icon.center().x(), 96 - u, 1e-9);

    // The outline keeps the rounded apex out and the rim in.
    const QPainterPath wedge = path(RadialQuadrant::topRight, 96);
    EXPECT_FALSE(wedge.contains(QPointF(1, 1)));
    EXPECT_TRUE(wedge.contains(QPointF(12, 12)));
    EXPECT_TRUE(wedge.contains(polar(95, 45)));
    EXPECT_FALSE(wedge.contains(polar(97, 45)));
    const QPainterPath mirrored = path(RadialQuadrant::topLeft, 96);
    EXPECT_FALSE(mirrored.contains(QPointF(95, 1)));
    EXPECT_TRUE(mirrored.contains(QPointF(84, 12)));
    EXPECT_TRUE(mirrored.contains(polar(95, 135, {96, 0})));
}
