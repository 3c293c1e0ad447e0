// Canvas content drawn into images: the image size whatever the display, and the crop overlay's
// dimming, cut-out, frame and handles as pixels.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/DisplayMetrics.h"
#include "annotation/items/CropOverlayView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace sv;
using M = AnnotationCanvasMetrics;

TEST(CanvasRendering, ImagesHaveOnePixelPerCanvasPointOnEveryDisplay) {
    for (double scale : {1.0, 2.0}) {
        const ScopedBackingScale pinned(scale);
        const std::optional<QImage> image = M::renderToImage(
            800.7, 600, [](QPainter& p) { p.fillRect(QRectF(0, 0, 10, 10), Qt::red); });
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(800, 600));
        EXPECT_EQ(image->devicePixelRatio(), 1);
        EXPECT_EQ(image->pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(image->pixelColor(20, 20).alpha(), 0); // transparent where nothing was drawn
    }
    EXPECT_FALSE(M::renderToImage(0, 10, {}));
    EXPECT_FALSE(M::renderToImage(NAN, 10, {}));
    EXPECT_FALSE(M::renderToImage(10, INFINITY, {}));
}

TEST(CanvasRendering, TheScreensGiveTheScale) {
    // The offscreen platform reports its screen's ratio (1 unless QT_SCALE_FACTOR says more).
    const double screen = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(ScreenDisplayMetrics().devicePixelRatio(), screen);
    QWindow window;
    EXPECT_EQ(ScreenDisplayMetrics(&window).devicePixelRatio(), window.devicePixelRatio());
    M::setDisplayMetrics(std::make_shared<ScreenDisplayMetrics>(&window));
    EXPECT_EQ(M::currentBackingScaleFactor(), std::max(window.devicePixelRatio(), 1.0));
    M::setDisplayMetrics(nullptr);
}

TEST(CropOverlayDrawing, DimsAroundTheCutOutAndDrawsFrameAndHandles) {
    QRectF rect(100, 100, 400, 300);
    CropLock lock = CropLock::none();
    const CropOverlayView overlay(Binding<QRectF>::of(rect), Binding<CropLock>::of(lock));
    const QSizeF canvas(600, 500);
    const std::optional<QImage> image = M::renderToImage(
        canvas.width(), canvas.height(), [&](QPainter& p) { overlay.paint(p, canvas); });
    ASSERT_TRUE(image);
    const auto px = [&](int x, int y) { return image->pixelColor(x, y); };
    // Outside the rectangle, away from the frame's shadow: black at 48 %.
    EXPECT_EQ(px(20, 20).rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(px(20, 20).alphaF(), 0.48, 0.01);
    EXPECT_NEAR(px(580, 480).alphaF(), 0.48, 0.01);
    // Inside: no dimming, only the frame's faint white fill (over its own faint shadow).
    const QColor inside = px(300, 250);
    EXPECT_NEAR(inside.alphaF(), 0.08, 0.02);
    EXPECT_GT(inside.lightness(), 150);
    // The border runs just inside the edge: bright and nearly opaque on the left edge's middle.
    EXPECT_GT(px(100, 250).alphaF(), 0.6);
    EXPECT_GT(px(100, 250).lightness(), 200);
    // The shadow darkens the dimming just below the frame's bottom edge.
    EXPECT_GT(px(300, 403).alphaF(), 0.5);
    // Corner marks: white on the L's arm beside the top-left corner.
    const QColor arm = px(110, 97);
    EXPECT_GT(arm.alphaF(), 0.9);
    EXPECT_GT(arm.lightness(), 200);
    // The top edge's bar, centred on the edge's midpoint, O outside it.
    EXPECT_GT(px(300, 97).lightness(), 200);
    EXPECT_GT(px(300, 97).alphaF(), 0.9);

    // With a size lock only the rectangle shows: no bar above the top edge.
    lock = CropLock::fixedSize(400, 300);
    const std::optional<QImage> locked = M::renderToImage(
        canvas.width(), canvas.height(), [&](QPainter& p) { overlay.paint(p, canvas); });
    ASSERT_TRUE(locked);
    EXPECT_LT(locked->pixelColor(300, 97).lightness(), 100);
}
