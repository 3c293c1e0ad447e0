// The hover panel's geometry: its frame for a thumbnail, the aspect-filling crop of a picture,
// when a popover row may open one, and where it stands beside the picture.
#include "popover/PreviewPanel.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(PreviewPanel, TheFrameFollowsTheThumbnailsSize) {
    struct Case {
        QSize thumbnail;
        QRect frame;
    };
    const Case cases[] = {
        {{1000, 500}, {0, 0, 440, 230}}, {{400, 800}, {0, 0, 160, 360}},
        {{300, 20}, {10, 0, 280, 35}},   {{460, 360}, {0, 0, 440, 360}},
        {{200, 100}, {0, 0, 180, 100}},  {{2000, 100}, {10, 0, 440, 35}},
        {{}, {0, 0, 320, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewpanel::frameForThumbnail(c.thumbnail), c.frame)
            << c.thumbnail.width() << "x" << c.thumbnail.height();
}

TEST(PreviewPanel, TheCropFillsTheViewFromTheSourcesCentre) {
    struct Case {
        QSizeF view;
        QSizeF source;
        QRectF part;
    };
    const Case cases[] = {
        {{40, 40}, {200, 100}, {50, 0, 100, 100}}, // wide source: its middle
        {{40, 40}, {100, 200}, {0, 50, 100, 100}}, // tall source
        {{80, 40}, {100, 100}, {0, 25, 100, 50}},  // wide view
        {{40, 40}, {64, 64}, {0, 0, 64, 64}},      // same aspect
        {{0, 40}, {64, 32}, {0, 0, 64, 32}},       // an empty view draws the whole source
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewpanel::aspectFillSource(c.view, c.source), c.part);
}

TEST(PreviewPanel, APopoverRowOpensNoPanelFrom310PointsAboveTheBottomAndTheHistoryAlways) {
    EXPECT_TRUE(previewpanel::shouldShow(true, 309.9));
    EXPECT_FALSE(previewpanel::shouldShow(true, 310));
    EXPECT_FALSE(previewpanel::shouldShow(true, 500));
    EXPECT_TRUE(previewpanel::shouldShow(false, 500));

    // Left of the picture: centred on the anchor, or hanging down from it and further left for
    // the popover's small pictures.
    const QRect view(500, 300, 40, 40);
    EXPECT_EQ(previewpanel::panelOrigin(view, QSize(200, 100), false, 1), QPoint(300, 245));
    EXPECT_EQ(previewpanel::panelOrigin(view, QSize(200, 100), true, 1), QPoint(270, 293));
}

} // namespace
