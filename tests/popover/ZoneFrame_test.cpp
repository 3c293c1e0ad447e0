// The drop zone's frame for each position and size, worked out in bottom-left coordinates from
// an X11 screen and work area and converted back to root coordinates.
#include "popover/ZoneFrame.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

// A 1600 × 1000 screen whose top panel is 24 high and whose work area has no other strut.
const QRect kScreen(0, 0, 1600, 1000);
const QRect kWorkArea(0, 24, 1600, 976);

QRect x11Frame(qint64 position, qint64 size, bool above, double scale = 1,
               const QRect& workArea = kWorkArea) {
    const auto screen = zoneframe::fromX11(kScreen, workArea, scale);
    return zoneframe::toX11(zoneframe::frame({position, size, above}, screen), kScreen);
}

} // namespace

TEST(ZoneFrame, EveryPositionAndSizeOnAScreenWithATopPanel) {
    struct Case {
        qint64 position;
        qint64 size;
        bool above;
        double scale;
        QRect expected;
    };
    const Case cases[] = {
        // The never-set position: a 48 × 250 strip standing 10 left of the work area, at its top.
        {0, 0, false, 1, {-10, 24, 48, 250}},
        {0, 1, false, 1, {-10, 24, 48, 650}},
        {1, 0, false, 1, {-10, 24 + 488 - 125, 48, 250}},
        // Bottom positions stand 50 above the screen's bottom edge.
        {2, 0, false, 1, {-10, 1000 - 50 - 250, 48, 250}},
        {3, 0, false, 1, {1600 - 48 + 10, 24, 48, 250}},
        {4, 1, false, 1, {1562, 24 + 488 - 325, 48, 650}},
        {5, 0, false, 1, {1562, 700, 48, 250}},
        // Top strips sit just below the work area's top (y = V.height) unless over the panel.
        {6, 0, false, 1, {2, 1000 - 976 - 48, 250, 48}},
        {7, 1, false, 1, {475, -24, 650, 48}},
        {8, 0, false, 1, {1600 - 250 - 2, -24, 250, 48}},
        {6, 0, true, 1, {0, 0, 250, 24}},
        {7, 0, true, 2, {675, 0, 250, 48}},
        {8, 1, true, 1, {950, 0, 650, 24}},
        // The centre box; y is measured from 0, not from the work area's bottom.
        {9, 1, false, 1, {675, 437, 250, 150}},
        {9, 0, false, 1, {738, 475, 125, 75}},
        // Out-of-range values: below 6 is a side strip at the left top, above 9 a horizontal one.
        {-3, 0, false, 1, {-10, 24, 48, 250}},
        {12, 0, false, 1, {-10, 24, 250, 48}},
        // zoneAboveMenubar only changes the top positions.
        {9, 1, true, 2, {675, 437, 250, 150}},
        {3, 0, true, 2, {1562, 24, 48, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x11Frame(c.position, c.size, c.above, c.scale), c.expected)
            << "position " << c.position << " size " << c.size << " above " << c.above;
}

TEST(ZoneFrame, NoTopPanelFallsBackTo24AndSideStripsFollowTheWorkArea) {
    const QRect full(0, 0, 1600, 1000);
    EXPECT_EQ(x11Frame(7, 0, true, 2, full), QRect(675, 0, 250, 48));
    // A dock on the left moves the side strips with the work area's left edge.
    const QRect docked(64, 24, 1536, 976);
    EXPECT_EQ(x11Frame(0, 0, false, 1, docked), QRect(54, 24, 48, 250));
    EXPECT_EQ(x11Frame(4, 0, false, 1, docked), QRect(1562, 24 + 488 - 125, 48, 250));
    const auto screen = zoneframe::fromX11(kScreen, docked, 1);
    EXPECT_EQ(screen.menuBarHeight, 24);
    EXPECT_EQ(screen.visible, QRectF(64, 0, 1536, 976));
}
