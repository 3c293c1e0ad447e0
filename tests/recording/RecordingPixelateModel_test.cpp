// A pixelation window's rules: where it opens, its strength, moving, resizing from the corner
// handle down to 180 × 70 with the top-left corner kept, and what click-through leaves.
#include "recording/RecordingPixelateModel.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(RecordingPixelateModel, OpensCentredAtMedAndTakesOnlyTheThreeStrengths) {
    RecordingPixelateModel model(QRect(1280, 0, 1920, 1080));
    EXPECT_EQ(model.frame(), QRect(1280 + 760, 390, 400, 300));
    EXPECT_EQ(model.tier(), 1);
    EXPECT_EQ(model.blockPoints(), 20);
    EXPECT_EQ(model.tierLabels(),
              (QStringList{QStringLiteral("Low"), QStringLiteral("Med"), QStringLiteral("High")}));
    model.setTier(2);
    EXPECT_EQ(model.blockPoints(), 35);
    model.setTier(3);
    EXPECT_EQ(model.tier(), 2) << "indexes above 2 are ignored";
}

TEST(RecordingPixelateModel, DragsMoveAndTheHandleResizesDownToTheMinimum) {
    RecordingPixelateModel model(QRect(0, 0, 1000, 800));
    const QRect start = model.frame(); // 300,250 400×300
    const struct {
        QPoint local;   // where the press lies in the window
        QPoint delta;   // how far the mouse goes
        QRect expected; // the frame afterwards
    } cases[] = {
        // The middle moves the window.
        {{200, 150}, {30, -20}, start.translated(30, -20)},
        // The handle: the bottom-right corner follows, the top-left stays.
        {{395, 295}, {50, 40}, QRect(start.topLeft(), QSize(450, 340))},
        // Far past the minimum: it stops at 180 × 70.
        {{390, 290}, {-1000, -1000}, QRect(start.topLeft(), QSize(180, 70))},
        // Just outside the handle square is a move.
        {{383, 295}, {-10, 0}, start.translated(-10, 0)},
    };
    for (const auto& c : cases) {
        model.setFrame(start);
        const QPoint press = start.topLeft() + c.local;
        model.mousePressed(press, c.local);
        model.mouseDragged(press + c.delta);
        model.mouseReleased();
        EXPECT_EQ(model.frame(), c.expected) << c.local.x() << "," << c.local.y();
    }
}

TEST(RecordingPixelateModel, ClickThroughHidesTheControlsAndTakesNoDrag) {
    RecordingPixelateModel model(QRect(0, 0, 1000, 800));
    model.setHovering(true);
    EXPECT_TRUE(model.controlsVisible());
    model.setClickThrough(true);
    EXPECT_FALSE(model.controlsVisible());
    const QRect before = model.frame();
    model.mousePressed(before.center(), QPoint(200, 150));
    model.mouseDragged(before.center() + QPoint(50, 50));
    EXPECT_EQ(model.frame(), before);
    model.setClickThrough(false);
    EXPECT_TRUE(model.controlsVisible()) << "interactive again while the mouse is over it";
}
