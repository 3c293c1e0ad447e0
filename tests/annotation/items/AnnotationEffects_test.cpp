// The picture effects: the blur does not leak at the item's edges, pixelate blocks stay on the
// image's grid, magnify repeats edge pixels, bad numbers give no picture, and the cached render
// keeps only the latest request's result.
#include "annotation/items/AnnotationEffects.h"
#include "annotation/items/EffectViews.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv;
using E = AnnotationEffects;

namespace {

// 2-pixel red and blue stripes across.
QImage stripes(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    return image;
}

// Every pixel tells its position.
QImage grid(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    return image;
}

} // namespace

TEST(AnnotationEffects, BlurStaysOpaqueAndEvenUpToTheEdges) {
    const QImage source = stripes(400, 200);
    const QImage out = E::boxBlur(source, QRect(100, 50, 200, 100), 20);
    ASSERT_EQ(out.size(), QSize(200, 100));
    for (int y : {0, 50, 99})
        for (int x = 0; x < 200; ++x) {
            const QRgb p = out.pixel(x, y);
            ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
            // The edge pixels repeat; no column takes the stripes' pattern.
            if (x > 0) {
                const QRgb left = out.pixel(x - 1, y);
                ASSERT_LE(std::abs(qRed(p) - qRed(left)), 8) << x << "," << y;
            }
        }
    EXPECT_NEAR(qRed(out.pixel(100, 50)), 128, 8);
}

TEST(AnnotationEffects, BlurRadiusDoesNotChangeTheWorkPerPixel) {
    // A uniform picture stays uniform for every radius, even one larger than the item.
    QImage flat(64, 64, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgba(10, 20, 30, 40));
    for (double r : {0.0, 1.0, 60.0, 1000.0}) {
        const QImage out = E::boxBlur(flat, QRect(3, 3, 50, 40), r);
        EXPECT_EQ(out.pixel(0, 0), flat.pixel(0, 0)) << r;
        EXPECT_EQ(out.pixel(49, 39), flat.pixel(0, 0)) << r;
    }
}

TEST(AnnotationEffects, TheSlidingBlurEqualsTheDirectRoundedMeans) {
    // Both passes by hand: rounded means of 2r + 1 edge-clamped pixels across, then down.
    const QImage source = grid(70, 40);
    const QRect p(5, 3, 50, 30);
    const auto clampTo = [](int i, int n) { return std::clamp(i, 0, n - 1); };
    for (const int r : {0, 1, 4, 37, 50}) { // radii up to the item's longer side
        const int n = 2 * r + 1;
        const auto mean = [n](int sum) { return (sum + n / 2) / n; };
        std::vector<QRgb> across(static_cast<size_t>(p.width() * p.height()));
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                int a = 0, cr = 0, g = 0, b = 0;
                for (int k = -r; k <= r; ++k) {
                    const QRgb c = source.pixel(p.x() + clampTo(x + k, p.width()), p.y() + y);
                    a += qAlpha(c), cr += qRed(c), g += qGreen(c), b += qBlue(c);
                }
                across[static_cast<size_t>(y * p.width() + x)] =
                    qRgba(mean(cr), mean(g), mean(b), mean(a));
            }
        const QImage out = E::boxBlur(source, p, r);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                int a = 0, cr = 0, g = 0, b = 0;
                for (int k = -r; k <= r; ++k) {
                    const QRgb c =
                        across[static_cast<size_t>(clampTo(y + k, p.height()) * p.width() + x)];
                    a += qAlpha(c), cr += qRed(c), g += qGreen(c), b += qBlue(c);
                }
                ASSERT_EQ(out.pixel(x, y), qRgba(mean(cr), mean(g), mean(b), mean(a)))
                    << "r " << r << " at " << x << "," << y;
            }
    }
}

TEST(AnnotationEffects, PixelateBlocksAreAnchoredToTheImage) {
    const QImage source = grid(200, 100);
    const QImage a = E::pixelate(source, QRect(20, 20, 60, 40), 10);
    const QImage b = E::pixelate(source, QRect(23, 20, 60, 40), 10); // moved by 3 pixels
    for (int x = 30; x < 80; ++x)
        EXPECT_EQ(a.pixel(x - 20, 15), b.pixel(x - 23, 15)) << x;
    // A block cut by P is the mean of its part inside P.
    const QImage c = E::pixelate(source, QRect(25, 0, 5, 10), 10);
    EXPECT_EQ(qRed(c.pixel(0, 0)), 27);
    EXPECT_EQ(E::pixelate(source, QRect(0, 0, 4, 4), 0).pixel(3, 3), source.pixel(3, 3));
}

TEST(AnnotationEffects, PixelRectangleAndBadNumbers) {
    EXPECT_EQ(E::pixelRect({100, 0, 100, 50}, {400, 200}, {800, 400}), QRect(200, 0, 200, 100));
    EXPECT_EQ(E::pixelRect({0, 150, 10, 50}, {400, 200}, {400, 200})->bottom(), 199);
    EXPECT_FALSE(E::pixelRect({0, 0, 10, 10}, {0, 200}, {400, 200}));
    EXPECT_FALSE(E::pixelRect({0, 0, NAN, 10}, {400, 200}, {400, 200}));
    EXPECT_FALSE(E::pixelRect({500, 0, 10, 10}, {400, 200}, {400, 200}));
    const QImage source = grid(100, 100);
    for (double m : {0.0, -1.0, double(NAN), double(INFINITY)})
        EXPECT_FALSE(E::magnifyItem(source, {100, 100}, {10, 10, 40, 40}, m, std::nullopt)) << m;
    EXPECT_FALSE(E::pixelateItem(source, {100, 100}, {10, 10, 40, 40}, 0, false));
    EXPECT_FALSE(E::magnifyItem(source, {0, 100}, {10, 10, 40, 40}, 2, std::nullopt));
}

TEST(AnnotationEffects, MagnifyRepeatsEdgePixelsAndKeepsScaleOne) {
    const QImage source = grid(100, 100);
    const auto same = E::magnifyItem(source, {100, 100}, {10, 10, 40, 40}, 1, std::nullopt);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixel(5, 7), source.pixel(15, 17));
    const auto beyond = E::magnifyItem(source, {100, 100}, {10, 10, 40, 40}, 2, QPointF(150, 50));
    ASSERT_TRUE(beyond);
    for (int x : {0, 20, 39})
        EXPECT_EQ(qAlpha(beyond->pixel(x, 20)), 255) << x;
    EXPECT_EQ(qRed(beyond->pixel(39, 20)), 99); // the last column repeated
}

TEST(AnnotationEffects, ParallelForCoversEveryIndexOnce) {
    std::vector<std::atomic<int>> seen(10007);
    E::parallelFor(10007, 1, [&](int b, int e) {
        for (int i = b; i < e; ++i)
            ++seen[static_cast<size_t>(i)];
    });
    for (const auto& s : seen)
        ASSERT_EQ(s.load(), 1);
}

TEST(AnnotationEffects, CachedRendersKeepOnlyTheLatestResult) {
    int updates = 0;
    CachedEffectRender render([&] { ++updates; });
    std::atomic<bool> release{false};
    render.request([&]() -> std::optional<QImage> {
        while (!release)
            QThread::msleep(1);
        QImage old(1, 1, QImage::Format_ARGB32_Premultiplied);
        old.fill(Qt::red);
        return old;
    });
    render.request([] { return std::optional<QImage>(); }); // superseded before it starts
    render.request([] {
        QImage latest(1, 1, QImage::Format_ARGB32_Premultiplied);
        latest.fill(Qt::blue);
        return std::optional<QImage>(latest);
    });
    release = true;
    QElapsedTimer timer;
    timer.start();
    while (!render.filteredCGImage() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(render.filteredCGImage());
    EXPECT_EQ(render.filteredCGImage()->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(updates, 1); // the red one was dropped
    {
        // A view gone before its result arrives: the result is dropped without a crash.
        auto gone = std::make_unique<CachedEffectRender>([&] { ++updates; });
        gone->request([] { return std::optional<QImage>(QImage(1, 1, QImage::Format_RGB32)); });
        gone.reset();
        dispatch::waitForGlobalQueues();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(updates, 1);
}
