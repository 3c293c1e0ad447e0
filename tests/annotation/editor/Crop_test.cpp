// Applying the crop: the cut picture, the items moved into its coordinates or dropped, whole
// pixels for fractional rectangles, the fresh crop state, and Reset with the items moved back.
#include "EditorFixture.h"

using namespace sv;

using Crop = test::EditorFixture;

TEST_F(Crop, ItemsMoveWithTheCropOrAreDropped) {
    const QRectF crop(100, 50, 400, 300);
    ShapeAnnotation pen{.shape = Tool::pen};
    pen.penPoints = QList<QPointF>{{10, 10}, {150, 60}, {700, 500}};
    ShapeAnnotation penOutside{.shape = Tool::marker};
    // Its line crosses the crop rectangle, but no point lies inside.
    penOutside.penPoints = QList<QPointF>{{50, 200}, {700, 200}};
    ShapeAnnotation penOnMaxEdge{.shape = Tool::pen};
    penOnMaxEdge.penPoints = QList<QPointF>{{500, 100}}; // maximum edges are outside
    ShapeAnnotation penOnMinEdge{.shape = Tool::pen};
    penOnMinEdge.penPoints = QList<QPointF>{{100, 50}}; // minimum edges are inside
    const ShapeAnnotation penWithoutPoints{.shape = Tool::pen};
    const ShapeAnnotation arrow{.shape = Tool::arrow, .origin = {200, 200}, .size = {-80, -40}};
    ShapeAnnotation magnifier = rect(250, 150, 100, 100);
    magnifier.shape = Tool::magnify;
    magnifier.loupeSource = QPointF(300, 200);
    const ShapeAnnotation sticksOut = rect(450, 300, 200, 200);
    const ShapeAnnotation touching = rect(500, 100, 50, 50); // meets the right edge only
    const ShapeAnnotation outside = rect(600, 400, 50, 50);
    const ShapeAnnotation flippedInside = rect(130, 90, -40, -50); // spans 90…130, 40…90

    struct Case {
        const char* what;
        ShapeAnnotation item;
        std::optional<QPointF> origin; // none: dropped
    };
    const QList<Case> cases{
        {"pen with a point inside", pen, QPointF(-100, -50)},
        {"stroke crossing without a point inside", penOutside, std::nullopt},
        {"point on the maximum edges", penOnMaxEdge, std::nullopt},
        {"point on the minimum edges", penOnMinEdge, QPointF(-100, -50)},
        {"stroke without points", penWithoutPoints, std::nullopt},
        {"arrow with a negative size", arrow, QPointF(100, 150)},
        {"magnifier", magnifier, QPointF(150, 100)},
        {"rectangle sticking out", sticksOut, QPointF(350, 250)},
        {"rectangle meeting an edge", touching, std::nullopt},
        {"rectangle outside", outside, std::nullopt},
        {"flipped rectangle inside", flippedInside, QPointF(30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ShapeAnnotation> out = cropAnnotation(c.item, crop);
        ASSERT_EQ(out.has_value(), c.origin.has_value());
        if (!out)
            continue;
        EXPECT_EQ(out->origin, *c.origin);
        EXPECT_EQ(out->size, c.item.size); // moved, not clipped; the sign stays
        EXPECT_EQ(out->id, c.item.id);
    }
    const ShapeAnnotation movedPen = *cropAnnotation(pen, crop);
    EXPECT_EQ(*movedPen.penPoints, (QList<QPointF>{{-90, -40}, {50, 10}, {600, 450}}));
    EXPECT_EQ(cropAnnotation(magnifier, crop)->loupeSource, QPointF(200, 150));

    QList<ShapeAnnotation> all;
    for (const Case& c : cases)
        all << c.item;
    const QList<ShapeAnnotation> kept = cropAnnotations(all, crop);
    ASSERT_EQ(kept.size(), 6);
    EXPECT_EQ(kept.first().id, pen.id); // the order stays
    EXPECT_EQ(kept.last().id, flippedInside.id);
}

TEST_F(Crop, TheEditorCutsItsPictureAndStartsTheCropOver) {
    const auto e = makeEditor(800, 600);
    e->annotations << rect(120, 60, 50, 40) << rect(600, 400, 50, 50);
    e->selectedTool = Tool::crop;
    e->cropRect = QRectF(100, 50, 400, 300);
    e->cropLockMode = CropLockMode::aspect;
    e->cropLock = CropLock::fixedAspect(4.0 / 3.0);
    const QImage before = e->nsImage;
    e->applyCrop();
    EXPECT_EQ(e->originalImageSize, QSizeF(400, 300));
    EXPECT_EQ(e->nsImage.size(), QSize(400, 300));
    // The same pixels as the rectangle on the input picture.
    EXPECT_EQ(e->nsImage.pixel(0, 0), before.pixel(100, 50));
    EXPECT_EQ(e->nsImage.pixel(399, 299), before.pixel(499, 349));
    EXPECT_EQ(e->underlyingCIImage->cacheKey(), e->nsImage.cacheKey());
    ASSERT_EQ(e->annotations.size(), 1);
    EXPECT_EQ(e->annotations.first().origin, QPointF(20, 10));
    EXPECT_EQ(e->lastObservedAnnotations, e->annotations);
    EXPECT_EQ(e->cropRect, QRectF(100, 75, 200, 150));
    EXPECT_EQ(e->cropLockMode, CropLockMode::free);
    EXPECT_EQ(e->cropLock, CropLock::none());
    EXPECT_EQ(e->selectedTool, Tool::pointer);
    ASSERT_EQ(e->undoStack.size(), 1);
    e->undo();
    EXPECT_EQ(e->originalImageSize, QSizeF(800, 600));
    EXPECT_EQ(e->annotations.size(), 2);
    EXPECT_EQ(e->cropRect, QRectF(100, 50, 400, 300));
}

TEST_F(Crop, FractionalRectanglesAreCutInWholePixels) {
    struct Case {
        QRectF crop;
        QRect pixels;
    };
    const Case cases[] = {
        {{100.4, 50.6, 300.2, 200.7}, {100, 50, 301, 202}},
        {{0.5, 0.5, 0.2, 0.2}, {0, 0, 1, 1}},
        {{400, 300, -100.5, -50.5}, {299, 249, 101, 51}}, // standardised first
        {{-20, -10, 100, 100}, {0, 0, 80, 90}},           // cut to the picture
        {{790.5, 590, 50, 50}, {790, 590, 10, 10}},
        {{800, 0, 10, 10}, {}}, // nothing of the picture left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cropPixelRect(c.crop, QSize(800, 600)), c.pixels);
    }
    const auto e = makeEditor(800, 600);
    e->annotations << rect(120.25, 60.5, 50, 40);
    e->cropRect = QRectF(100.4, 50.6, 300.2, 200.7);
    e->applyCrop();
    // One canvas point is still one pixel, and the items moved by the same whole-pixel origin.
    EXPECT_EQ(e->originalImageSize, QSizeF(e->nsImage.size()));
    EXPECT_EQ(e->nsImage.size(), QSize(301, 202));
    EXPECT_EQ(e->annotations.first().origin, QPointF(20.25, 10.5));
    EXPECT_EQ(e->cropRect, QRectF(75.25, 50.5, 150.5, 101));

    // Nothing left to cut: only the tool changes.
    const auto f = makeEditor(100, 100);
    f->selectedTool = Tool::crop;
    f->cropRect = QRectF(100, 100, 20, 20);
    f->applyCrop();
    EXPECT_TRUE(f->undoStack.isEmpty());
    EXPECT_EQ(f->originalImageSize, QSizeF(100, 100));
    EXPECT_EQ(f->selectedTool, Tool::pointer);

    // Without a picture: the same.
    EditorState g(QImage(), {}, QString(), false, &defaults);
    g.selectedTool = Tool::crop;
    g.cropRect = QRectF(0, 0, 10, 10);
    g.applyCrop();
    EXPECT_TRUE(g.undoStack.isEmpty());
    EXPECT_EQ(g.selectedTool, Tool::pointer);
}

TEST_F(Crop, ResetReturnsToTheInputPictureWithTheItemsWhereTheyWereOnIt) {
    const auto e = makeEditor(800, 600);
    ShapeAnnotation pen{.shape = Tool::pen};
    pen.penPoints = QList<QPointF>{{150, 100}, {160, 110}};
    ShapeAnnotation magnifier = rect(250, 150, 100, 100);
    magnifier.shape = Tool::magnify;
    magnifier.loupeSource = QPointF(300, 200);
    e->annotations << rect(120, 60, 50, 40) << pen << magnifier << rect(10, 10, 20, 20);
    const QList<ShapeAnnotation> input = e->annotations;
    e->cropRect = QRectF(100, 50, 400, 300);
    e->applyCrop();
    e->cropRect = QRectF(10, 5, 300, 200); // a second crop adds its origin
    e->applyCrop();
    ASSERT_EQ(e->annotations.size(), 3);
    EXPECT_EQ(e->annotations.first().origin, QPointF(10, 5));

    e->pushUndoSnapshot();
    e->reloadOriginalImage();
    EXPECT_EQ(e->nsImage.cacheKey(), e->originalImage.cacheKey());
    EXPECT_EQ(e->originalImageSize, QSizeF(800, 600));
    // The items a crop removed stay removed; the others are back where they were.
    ASSERT_EQ(e->annotations.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e->annotations.at(i), input.at(i));
    EXPECT_EQ(e->cropOffset, QPointF(0, 0));
    // The crop rectangle is kept.
    EXPECT_EQ(e->cropRect, QRectF(75, 50, 150, 100));

    // Undo brings the cropped picture and its item positions back; a reset after that again
    // moves them by the right amount.
    e->undo();
    EXPECT_EQ(e->originalImageSize, QSizeF(300, 200));
    EXPECT_EQ(e->annotations.first().origin, QPointF(10, 5));
    e->undo();
    e->undo();
    EXPECT_EQ(e->annotations.size(), 4); // the removed one is back through undo
    EXPECT_EQ(e->cropOffset, QPointF(0, 0));
}

TEST_F(Crop, ClampCropRectFitsARectangleIntoThePicture) {
    const auto e = makeEditor(800, 600);
    EXPECT_EQ(e->clampCropRect(200, 100, 50, 40), QRectF(0, 0, 200, 100));
    EXPECT_EQ(e->clampCropRect(1000, 100, 400, 300), QRectF(0, 250, 800, 100));
    EXPECT_EQ(e->clampCropRect(100, 100, 790, 590), QRectF(700, 500, 100, 100));
    EXPECT_EQ(e->clampCropRect(100, 50, 400, 300), QRectF(350, 275, 100, 50));
}
