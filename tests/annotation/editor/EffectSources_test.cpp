// The effect sources: what each blur, pixelate and magnify item filters, when a change of the
// items needs them rebuilt, the throttle that spaces the rebuilds, and an undone crop.
#include "EditorFixture.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/EffectSources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

using namespace sv;

namespace {

ShapeAnnotation item(Tool tool, double x, double y, double w, double h) {
    return ShapeAnnotation{.shape = tool, .origin = {x, y}, .size = {w, h}};
}

ShapeAnnotation filledRect(double x, double y, double w, double h, Rgba colour) {
    ShapeAnnotation a = item(Tool::rectangle, x, y, w, h);
    a.fillEnabled = true;
    a.fillColor = colour;
    a.borderColor = colour;
    return a;
}

QImage white(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000u;
}

// Turns the event loop until `done` (at most two seconds).
bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(EffectSourceCache, EmptyForATinyCanvasOrWithoutEffects) {
    const QList<ShapeAnnotation> withBlur{item(Tool::blur, 0, 0, 10, 10)};
    EXPECT_TRUE(buildEffectSourceCache(withBlur, white(1, 500), std::nullopt, {1, 500}).isEmpty());
    EXPECT_TRUE(
        buildEffectSourceCache(withBlur, white(500, 1), std::nullopt, {500, 0.5}).isEmpty());
    EXPECT_TRUE(buildEffectSourceCache({filledRect(0, 0, 10, 10, colors::red)}, white(50, 50),
                                       std::nullopt, {50, 50})
                    .isEmpty());
    ShapeAnnotation hidden = item(Tool::pixelate, 0, 0, 10, 10);
    hidden.isHidden = true;
    EXPECT_TRUE(buildEffectSourceCache({hidden}, white(50, 50), std::nullopt, {50, 50}).isEmpty());
}

TEST(EffectSourceCache, EachEffectSeesTheOrdinaryItemsBelowItOnly) {
    const ShapeAnnotation bottom = item(Tool::magnify, 0, 0, 20, 20);
    const ShapeAnnotation red = filledRect(10, 10, 40, 40, colors::red);
    ShapeAnnotation hiddenBlue = filledRect(60, 10, 30, 30, colors::blue);
    hiddenBlue.isHidden = true;
    const ShapeAnnotation pixelate = item(Tool::pixelate, 0, 0, 100, 100);
    const ShapeAnnotation blur = item(Tool::blur, 0, 0, 100, 100);
    const ShapeAnnotation green = filledRect(60, 60, 30, 30, colors::green);
    const ShapeAnnotation top = item(Tool::blur, 50, 50, 50, 50);
    const auto cache = buildEffectSourceCache({bottom, red, hiddenBlue, pixelate, blur, green, top},
                                              white(100, 100), std::nullopt, {100, 100});
    ASSERT_EQ(cache.size(), 4);
    EXPECT_EQ(at(cache.value(bottom.id), 30, 30), qRgb(255, 255, 255)) << "the bare picture";
    for (const QUuid& id : {pixelate.id, blur.id}) {
        const QImage& source = cache.value(id);
        EXPECT_EQ(source.size(), QSize(100, 100));
        EXPECT_EQ(at(source, 30, 30), qRgb(255, 0, 0)) << "the rectangle below, not pixelated";
        EXPECT_EQ(at(source, 75, 25), qRgb(255, 255, 255)) << "hidden items are not drawn";
        EXPECT_EQ(at(source, 75, 75), qRgb(255, 255, 255)) << "items above are not drawn";
    }
    EXPECT_EQ(cache.value(pixelate.id).cacheKey(), cache.value(blur.id).cacheKey())
        << "consecutive effects share one picture";
    EXPECT_EQ(at(cache.value(top.id), 75, 75), qRgb(0, 255, 0));
    EXPECT_EQ(at(cache.value(top.id), 30, 30), qRgb(255, 0, 0)) << "effects below do not stack";
}

TEST(EffectSourceCache, TheBaseImageIsStretchedOverTheCanvas) {
    QImage half(50, 50, QImage::Format_RGB32);
    half.fill(Qt::black);
    const ShapeAnnotation blur = item(Tool::blur, 150, 50, 50, 50);
    const auto cache = buildEffectSourceCache({blur}, half, std::nullopt, {200, 100});
    EXPECT_EQ(cache.value(blur.id).size(), QSize(200, 100));
    EXPECT_EQ(cache.value(blur.id).pixel(190, 90), qRgb(0, 0, 0));
}

TEST(EffectSourceCache, EachSourceIsDrawnWithinItsEffectsReach) {
    const ShapeAnnotation red = filledRect(0, 0, 1000, 600, colors::red);
    ShapeAnnotation blur = item(Tool::blur, 100, 100, 50, 50);
    ShapeAnnotation loupe = item(Tool::magnify, 600, 100, 40, 40);
    loupe.magnification = 2;
    loupe.loupeSource = QPointF(900, 500);
    const QHash<QUuid, QImage> cache =
        buildEffectSourceCache({red, blur, filledRect(0, 0, 10, 10, colors::blue), loupe},
                               white(1000, 600), std::nullopt, {1000, 600});
    const QImage& b = cache.value(blur.id);
    ASSERT_EQ(b.size(), QSize(1000, 600)) << "a picture of the whole canvas";
    const QRect reach = effectReach(blur, 64).boundingRect();
    EXPECT_TRUE(reach.contains(effectReach(blur).boundingRect()));
    EXPECT_TRUE(effectReach(blur).boundingRect().contains(QRect(100, 100, 50, 50)));
    EXPECT_EQ(b.pixel(reach.left(), reach.top()), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(reach.right(), reach.bottom()), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(reach.right() + 1, reach.center().y()), 0u) << "transparent beyond it";
    EXPECT_EQ(b.pixel(900, 500), 0u);
    const QImage& l = cache.value(loupe.id);
    EXPECT_EQ(l.pixel(900, 500), qRgb(255, 0, 0)) << "a magnifier reads around its source point";
    EXPECT_EQ(l.pixel(620, 120), qRgb(255, 0, 0));
    EXPECT_EQ(l.pixel(750, 300), 0u);
}

// The rebuild test: a blur at (200, 200, 100, 100) over a rectangle beneath it.
struct RebuildCase {
    const char* name;
    std::function<void(QList<ShapeAnnotation>&)> change;
    bool rebuild;
};

TEST(EffectSourcesNeedRebuild, TheTable) {
    const QList<ShapeAnnotation> base{
        filledRect(60, 200, 100, 100, colors::red), item(Tool::pixelate, 0, 0, 40, 40),
        item(Tool::blur, 200, 200, 100, 100), filledRect(210, 210, 20, 20, colors::blue)};
    const std::vector<RebuildCase> cases{
        {"nothing changes", [](auto&) {}, false},
        {"moving the blur", [](auto& l) { l[2].origin += QPointF(30, 5); }, false},
        {"moving a rectangle in front", [](auto& l) { l[3].origin += QPointF(40, 0); }, false},
        // The rectangle ends at x 160: 40 points from the blur, inside the 50-point margin.
        {"recolouring a rectangle beneath 40 points away",
         [](auto& l) { l[0].fillColor = colors::green; }, true},
        {"recolouring a rectangle beneath far away",
         [](auto& l) {
             l[0].origin = QPointF(0, 400);
             l[0].size = QSizeF(20, 20);
         },
         true}, // moving it from near to far changes what the source shows
        {"hiding anything beneath", [](auto& l) { l[1].isHidden = true; }, true},
        {"changing a pixelate beneath a blur", [](auto& l) { l[1].pixelation = 20; }, false},
        {"a new effect", [](auto& l) { l << item(Tool::magnify, 0, 0, 5, 5); }, true},
        {"the blur goes", [](auto& l) { l.removeAt(2); }, true},
        {"an item inserted beneath", [](auto& l) { l.prepend(item(Tool::arrow, 500, 500, 5, 5)); },
         true},
        {"the blur raised to the top", [](auto& l) { l.move(2, 3); }, true},
    };
    for (const RebuildCase& c : cases) {
        QList<ShapeAnnotation> next = base;
        c.change(next);
        EXPECT_EQ(effectSourcesNeedRebuild(base, next), c.rebuild) << c.name;
    }
    // A far rectangle recoloured: both its old and new look lie outside the blur's reach.
    QList<ShapeAnnotation> far = base;
    far[0].origin = QPointF(0, 500);
    far[0].size = QSizeF(20, 20);
    QList<ShapeAnnotation> recoloured = far;
    recoloured[0].fillColor = colors::green;
    EXPECT_FALSE(effectSourcesNeedRebuild(far, recoloured));
}

TEST(EffectSourcesNeedRebuild, TheDirtyRectangleGrowsByStrokeShadowAndPenPoints) {
    ShapeAnnotation a = item(Tool::rectangle, 10, 10, -10, 20);
    EXPECT_EQ(effectDirtyRect(a), QRectF(-50, -40, 110, 120));
    a.lineWidth = 30;
    a.shadow = 5;
    EXPECT_EQ(effectDirtyRect(a), QRectF(-65, -55, 140, 150));
    ShapeAnnotation pen = item(Tool::pen, 0, 0, 0, 0);
    pen.penPoints = QList<QPointF>{{100, 100}, {120, 80}};
    EXPECT_EQ(effectDirtyRect(pen), QRectF(-50, -50, 220, 200));
}

TEST(EffectCacheThrottle, OneAtOnceOneTrailingAndCancel) {
    EffectCacheRebuildThrottle throttle;
    int first = 0, second = 0, third = 0;
    scheduleEffectCacheRebuild(throttle, [&] { ++first; });
    EXPECT_EQ(first, 1) << "never rebuilt: at once";
    scheduleEffectCacheRebuild(throttle, [&] { ++second; });
    scheduleEffectCacheRebuild(throttle, [&] { ++third; });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(throttle.trailingPending);
    ASSERT_TRUE(spinUntil([&] { return second == 1; }))
        << "the first call that found no pending rebuild";

    scheduleEffectCacheRebuild(throttle, [&] { ++first; }); // just after the trailing run
    EXPECT_EQ(first, 1) << "the trailing run counts as the last rebuild";
    EXPECT_EQ(third, 0) << "dropped while one was pending";
    cancelPendingEffectCacheRebuild(throttle);
    spin(200);
    EXPECT_EQ(first, 1) << "cancelled";
    scheduleEffectCacheRebuild(throttle, [&] { ++first; });
    EXPECT_EQ(first, 2) << "0.1 s passed: at once";
}

TEST(EffectCacheThrottle, AnExportRunsThePendingRebuildAtOnce) {
    EffectCacheRebuildThrottle throttle;
    int runs = 0;
    scheduleEffectCacheRebuild(throttle, [&] { ++runs; });
    scheduleEffectCacheRebuild(throttle, [&] { ++runs; });
    runPendingEffectCacheRebuild(throttle);
    EXPECT_EQ(runs, 2);
    spin(150);
    EXPECT_EQ(runs, 2) << "the timer went with it";
    runPendingEffectCacheRebuild(throttle);
    EXPECT_EQ(runs, 2) << "nothing pending";
}

class EditorSources : public test::EditorFixture {};

TEST_F(EditorSources, AChangeHandlerRebuildsWhenASourceMayChange) {
    auto e = makeEditor(400, 300);
    e->annotations = {filledRect(10, 10, 50, 50, colors::red), item(Tool::blur, 0, 0, 100, 100)};
    observeAnnotations(*e);
    ASSERT_EQ(e->effectSourceCache.size(), 1);
    EXPECT_EQ(at(e->effectSourceCache.value(e->annotations[1].id), 30, 30), qRgb(255, 0, 0));
    e->annotations[0].fillColor = colors::blue;
    e->annotations[0].borderColor = colors::blue;
    observeAnnotations(*e); // within 0.1 s: trailing
    EXPECT_EQ(at(e->effectSourceCache.value(e->annotations[1].id), 30, 30), qRgb(255, 0, 0));
    spin(200);
    EXPECT_EQ(at(e->effectSourceCache.value(e->annotations[1].id), 30, 30), qRgb(0, 0, 255))
        << "the trailing run read the editor as it was then";
    EXPECT_EQ(e->lastObservedAnnotations, e->annotations);
}

TEST_F(EditorSources, UndoingACropRebuildsTheSourcesForThePictureRestored) {
    auto e = makeEditor(800, 600);
    e->annotations = {filledRect(120, 60, 50, 40, colors::red),
                      item(Tool::magnify, 250, 150, 100, 100)};
    e->rebuildEffectSourceCache();
    e->cropRect = QRectF(100, 100, 400, 300);
    e->applyCrop();
    QCoreApplication::processEvents();
    ASSERT_EQ(e->originalImageSize, QSizeF(400, 300));
    for (const QImage& source : std::as_const(e->effectSourceCache))
        EXPECT_EQ(source.size(), QSize(400, 300));
    e->undo();
    QCoreApplication::processEvents();
    ASSERT_EQ(e->originalImageSize, QSizeF(800, 600));
    ASSERT_FALSE(e->effectSourceCache.isEmpty());
    for (const QImage& source : std::as_const(e->effectSourceCache))
        EXPECT_EQ(source.size(), QSize(800, 600));
}

TEST_F(EditorSources, AnItemViewTakesOnlyASourceOfTheCanvasSize) {
    auto e = makeEditor(200, 100);
    const ShapeAnnotation blur = item(Tool::blur, 0, 0, 50, 50);
    e->annotations = {blur};
    e->effectSourceCache.insert(blur.id, white(100, 50));
    AnnotationItemView v = annotationItemView(*e, blur);
    ASSERT_TRUE(v.underlyingCIImage);
    EXPECT_EQ(v.underlyingCIImage->cacheKey(), e->underlyingCIImage->cacheKey());
    e->rebuildEffectSourceCache();
    v = annotationItemView(*e, blur);
    EXPECT_EQ(v.underlyingCIImage->cacheKey(), e->effectSourceCache.value(blur.id).cacheKey());
}

TEST_F(EditorSources, AnEffectMovedBeyondWhereItsSourceWasDrawnGetsItRedrawn) {
    auto e = makeEditor(800, 400);
    e->annotations = {filledRect(0, 0, 800, 400, colors::red), item(Tool::blur, 20, 20, 60, 60)};
    observeAnnotations(*e);
    const QUuid blur = e->annotations[1].id;
    ASSERT_EQ(e->effectSourceCache.value(blur).pixel(600, 300), 0u) << "drawn only near the blur";
    spin(150); // the next change may rebuild at once
    QList<ShapeAnnotation> moved = e->annotations;
    moved[1].origin = QPointF(560, 260);
    EXPECT_FALSE(effectSourcesNeedRebuild(e->annotations, moved)) << "the rebuild test's answer";
    EXPECT_FALSE(effectSourcesCoverTheirEffects(*e, moved));
    e->annotations = moved;
    observeAnnotations(*e);
    EXPECT_EQ(at(e->effectSourceCache.value(blur), 600, 300), qRgb(255, 0, 0));
    EXPECT_TRUE(effectSourcesCoverTheirEffects(*e, e->annotations));
    // A small move within the margin needs nothing.
    spin(150);
    const QImage before = e->effectSourceCache.value(blur);
    e->annotations[1].origin += QPointF(2, 2);
    observeAnnotations(*e);
    EXPECT_EQ(e->effectSourceCache.value(blur).cacheKey(), before.cacheKey());
}
