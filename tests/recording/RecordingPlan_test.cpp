#include "recording/RecordingPlan.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace sv;

namespace {

RecordingRequest displayRequest(QRect frame, double scale) {
    RecordingRequest request;
    request.display.id = 1;
    request.display.frame = frame;
    request.display.scale = scale;
    request.scaleFactor = scale;
    request.rootBounds = frame;
    return request;
}

} // namespace

TEST(RecordingPlan, CropFractionFromABottomLeftArea) {
    const QRectF f = cropFractionForArea(QRectF(100, 100, 800, 600), QSizeF(1440, 900));
    EXPECT_NEAR(f.x(), 100.0 / 1440, 1e-9); // 0.069…
    EXPECT_NEAR(f.y(), 200.0 / 900, 1e-9);  // 0.222…: 900 − (100 + 600) from the top
    EXPECT_NEAR(f.width(), 800.0 / 1440, 1e-9);
    EXPECT_NEAR(f.height(), 600.0 / 900, 1e-9);
    EXPECT_NEAR(f.x(), 0.0694, 1e-4);
    EXPECT_NEAR(f.y(), 0.2222, 1e-4);
    EXPECT_NEAR(f.width(), 0.5556, 1e-4);
    EXPECT_NEAR(f.height(), 0.6667, 1e-4);
}

TEST(RecordingPlan, SizesOfDisplayAreaAndWindowRecordings) {
    struct Case {
        const char* name;
        QRect display; // pixels
        double scale;
        QRectF area; // points, bottom-left; null for the whole display
        QSizeF areaScreen;
        bool scaleDown;
        qint64 width, height; // the movie
        QRect grab;
    };
    const Case cases[] = {
        {"area at scale 2", QRect(0, 0, 2880, 1800), 2, QRectF(100, 100, 800, 600),
         QSizeF(1440, 900), false, 1600, 1200, QRect(200, 400, 1600, 1200)},
        {"area at scale 1, odd sizes rounded down", QRect(0, 0, 1280, 720), 1,
         QRectF(100, 720 - 100 - 601, 801, 601), QSizeF(), false, 800, 600,
         QRect(100, 100, 800, 600)},
        {"whole display", QRect(0, 0, 1280, 720), 1, QRectF(), QSizeF(), false, 1280, 720,
         QRect(0, 0, 1280, 720)},
        {"second display keeps its origin", QRect(1280, 0, 1920, 1080), 1, QRectF(0, 0, 960, 540),
         QSizeF(), false, 960, 540, QRect(1280, 540, 960, 540)},
        {"scale-down of a 2x display", QRect(0, 0, 2880, 1800), 2, QRectF(), QSizeF(), true, 1440,
         900, QRect(0, 0, 2880, 1800)},
        {"no scale-down at scale 1", QRect(0, 0, 1280, 720), 1, QRectF(), QSizeF(), true, 1280, 720,
         QRect(0, 0, 1280, 720)},
        {"no scale-down of an area", QRect(0, 0, 2880, 1800), 2, QRectF(0, 0, 100, 100), QSizeF(),
         true, 200, 200, QRect(0, 1600, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRequest request = displayRequest(c.display, c.scale);
        request.cropRect = c.area;
        request.cropScreenSize = c.areaScreen;
        request.scaleDownRetina = c.scaleDown;
        auto plan = planRecording(request);
        ASSERT_TRUE(plan.ok()) << plan.error().toString().toStdString();
        EXPECT_EQ(plan->captureType, kScreenRecorderDisplay);
        EXPECT_EQ(plan->outputWidth, c.width);
        EXPECT_EQ(plan->outputHeight, c.height);
        EXPECT_EQ(plan->grabRect, c.grab);
    }
}

TEST(RecordingPlan, WindowRecordingFallsBackToTheDisplayWhenTheWindowIsGone) {
    RecordingRequest request = displayRequest(QRect(0, 0, 1280, 720), 1);
    request.selectedWindow = 42;
    request.window = RecordingWindow{42,      QStringLiteral("xclock"),  QStringLiteral("xclock"),
                                     7,       QRect(1200, 10, 165, 101), true,
                                     QImage()};
    auto window = planRecording(request);
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(window->captureType, kScreenRecorderWindow);
    EXPECT_EQ(window->outputWidth, 80);
    EXPECT_EQ(window->outputHeight, 100);
    EXPECT_EQ(window->grabRect, QRect(1200, 10, 80, 100)); // kept on the screen
    EXPECT_EQ(window->grabWindow, 0u);

    request.windowContentsAvailable = true;
    auto composited = planRecording(request);
    ASSERT_TRUE(composited.ok());
    EXPECT_EQ(composited->grabWindow, 42u);
    EXPECT_EQ(composited->grabRect, QRect(0, 0, 164, 100));

    request.window.reset();
    auto gone = planRecording(request);
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(gone->captureType, kScreenRecorderDisplay);
    EXPECT_EQ(gone->outputWidth, 1280);
}

TEST(RecordingPlan, SizeLimitsAndErrors) {
    struct Case {
        QRect display;
        int code; // 0 for success
    };
    const Case cases[] = {
        {QRect(0, 0, 32768, 100), 0},
        {QRect(0, 0, 32769, 100), -1},
        {QRect(0, 0, 100, 32769), -1},
        {QRect(0, 0, 0, 100), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display.width());
        RecordingRequest request = displayRequest(c.display, 1);
        request.rootBounds = {};
        auto plan = planRecording(request);
        if (c.code == 0) {
            EXPECT_TRUE(plan.ok());
            continue;
        }
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().domain, kScreenRecorderErrorDomain);
        EXPECT_EQ(plan.error().code, c.code);
        EXPECT_EQ(plan.error().message,
                  QStringLiteral("Invalid capture dimensions. The selected window or display may "
                                 "be unavailable."));
    }
    EXPECT_EQ(captureEngineInitError().code, -2);
    EXPECT_EQ(evenSize(801), 800);
    EXPECT_EQ(evenSize(1), 2);
    EXPECT_EQ(evenSize(0), 0);
}
