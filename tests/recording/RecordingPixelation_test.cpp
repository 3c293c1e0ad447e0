// The pixelation windows of a recording together: click-through for all of them, closing all,
// their frames as the recorder's rectangles in movie pixels, in the engine before its first
// frame and after every change.
#include "recording/RecordingPixelation.h"
#include "recording/RecordingPlan.h"
#include "recording/VXScreenCaptureEngine.h"
#include "support/TestEnvironment.h"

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

TEST(RecordingPixelation, TheEngineHasTheWindowsBeforeItsFirstFrameAndFollowsEveryChange) {
    RecordingPixelation pixelation({});
    const RecordingPixelation::EngineHook hook = pixelation.engineHook();
    RecordingPlan plan;
    plan.grabRect = QRect(200, 100, 1000, 800);
    plan.outputWidth = 500;
    plan.outputHeight = 400;
    const auto engine = VXScreenCaptureEngine::create(500, 400, sv::test::home() + "/pixelated",
                                                      false, false, QString());
    ASSERT_TRUE(engine);
    // No windows: nothing to hide, whatever the recording.
    EXPECT_TRUE(hook(nullptr, RecordingPlan{}, 1.0).ok());

    RecordingPixelateModel* window = pixelation.addWindow(QRect(0, 0, 1000, 800));
    ASSERT_TRUE(hook(engine, plan, 2.0).ok());
    EXPECT_EQ(engine->pixelation().snapshot(),
              (std::vector<PixelationRegion>{{QRect(200, 200, 400, 300), 20}}));
    // A recording without a picture to map the windows onto, or without an engine, must not
    // start: it would record in clear.
    for (const auto& [name, target, without] :
         {std::tuple{"no engine", std::shared_ptr<VXScreenCaptureEngine>(), plan},
          std::tuple{"no grab", engine, RecordingPlan{}}}) {
        const Status refused = hook(target, without, 2.0);
        EXPECT_FALSE(refused.ok()) << name;
    }

    // Bound, every move, resize and strength reaches the engine.
    pixelation.setRecording(engine, plan.grabRect, 500, 400, 2.0);
    window->setFrame(QRect(0, 0, 200, 100));
    EXPECT_EQ(engine->pixelation().snapshot(),
              (std::vector<PixelationRegion>{{QRect(-100, -50, 200, 100), 20}}));
    window->setTier(2);
    window->setFrame(QRect(150, 100, 300, 200));
    EXPECT_EQ(engine->pixelation().snapshot(),
              (std::vector<PixelationRegion>{{QRect(50, 50, 300, 200), 35}}));
    // The hook of the next start sees the window where it is now.
    const auto next = VXScreenCaptureEngine::create(500, 400, sv::test::home() + "/next", false,
                                                    false, QString());
    ASSERT_TRUE(next);
    ASSERT_TRUE(hook(next, plan, 2.0).ok());
    EXPECT_EQ(next->pixelation().snapshot(), engine->pixelation().snapshot());
    pixelation.closeAll();
    EXPECT_TRUE(engine->pixelation().snapshot().empty());
}
