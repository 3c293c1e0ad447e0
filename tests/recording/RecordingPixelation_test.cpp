// The pixelation windows of a recording together: click-through for all of them, closing all,
// and their frames as the recorder's rectangles in movie pixels.
#include "recording/RecordingPixelation.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(RecordingPixelation, WindowsBecomeMovieRectanglesWithTheirStrengths) {
    RecordingPixelation pixelation({});
    RecordingPixelateModel* a = pixelation.addWindow(QRect(0, 0, 1000, 800)); // 300,250 400×300
    RecordingPixelateModel* b = pixelation.addWindow(QRect(0, 0, 1000, 800));
    b->setFrame(QRect(0, 0, 200, 100));
    b->setTier(2);
    // Points at scale 2; an area of 1000 × 800 pixels from 200,100 recorded at half size.
    pixelation.setRecording(nullptr, QRect(200, 100, 1000, 800), 500, 400, 2.0);
    const std::vector<PixelationRegion> regions = pixelation.regions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0], (PixelationRegion{QRect(200, 200, 400, 300), 20}));
    EXPECT_EQ(regions[1], (PixelationRegion{QRect(-100, -50, 200, 100), 35}));
    Q_UNUSED(a);

    pixelation.setClickThrough(true);
    for (RecordingPixelateModel* m : pixelation.windows())
        EXPECT_TRUE(m->isClickThrough());
    pixelation.closeAll();
    EXPECT_TRUE(pixelation.windows().isEmpty());
    EXPECT_TRUE(pixelation.regions().empty());
}
