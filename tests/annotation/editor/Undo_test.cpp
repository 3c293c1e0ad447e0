// The undo history: canvas snapshots and item steps, the limit of thirty steps, what undo and
// redo move between the stacks, and what a restore puts back.
#include "EditorFixture.h"
#include "annotation/model/SettingsKeys.h"

#include <QCoreApplication>

using namespace sv;

using Undo = test::EditorFixture;

TEST_F(Undo, ThirtyStepsAtMostAlsoAfterRedo) {
    const auto e = makeEditor(100, 100);
    e->annotations << rect(0, 0, 10, 10);
    for (int i = 0; i < 31; ++i) {
        const ShapeAnnotation before = e->annotations.first();
        e->annotations.first().origin.rx() += 1;
        e->pushReplaceAnnotationUndo(before);
    }
    EXPECT_EQ(e->undoStack.size(), 30);
    EXPECT_EQ(e->undoStack.first().annotation().origin.x(), 1); // the oldest step was dropped
    e->undo();
    EXPECT_EQ(e->annotations.first().origin.x(), 30);
    e->pushUndoSnapshot();
    EXPECT_EQ(e->undoStack.size(), 30);
    e->undo();
    e->redo();
    EXPECT_EQ(e->undoStack.size(), 30);
    EXPECT_TRUE(e->redoStack.isEmpty());

    // A new step of either kind ends the redo history.
    e->undo();
    ASSERT_EQ(e->redoStack.size(), 1);
    const ShapeAnnotation before = e->annotations.first();
    e->annotations.first().isHidden = true;
    e->pushReplaceAnnotationUndo(before);
    EXPECT_TRUE(e->redoStack.isEmpty());
}

TEST_F(Undo, AnItemStepPutsTheEarlierValueBackInPlace) {
    const auto e = makeEditor(100, 100);
    e->annotations << rect(0, 0, 10, 10) << rect(20, 20, 10, 10) << rect(40, 40, 10, 10);
    e->selectedAnnotationID = e->annotations.at(2).id;
    const ShapeAnnotation before = e->annotations.at(1);
    e->annotations[1].origin = QPointF(70, 70);
    const ShapeAnnotation moved = e->annotations.at(1);
    e->pushReplaceAnnotationUndo(before);
    e->undo();
    EXPECT_EQ(e->annotations.at(1), before);
    EXPECT_EQ(e->selectedAnnotationID, e->annotations.at(2).id); // selection unchanged
    e->redo();
    EXPECT_EQ(e->annotations.at(1), moved);
}

TEST_F(Undo, UndoDuringADrawingOnlyCancelsIt) {
    const auto e = makeEditor(100, 100);
    e->pushUndoSnapshot();
    e->annotations << rect(0, 0, 10, 10);
    e->currentDrawing = rect(5, 5, 1, 1);
    e->undo();
    EXPECT_FALSE(e->currentDrawing);
    EXPECT_EQ(e->annotations.size(), 1);
    EXPECT_EQ(e->undoStack.size(), 1);
    e->undo();
    EXPECT_TRUE(e->annotations.isEmpty());
    // Redo applies at once even while drawing.
    e->currentDrawing = rect(5, 5, 1, 1);
    e->redo();
    EXPECT_EQ(e->annotations.size(), 1);
    EXPECT_TRUE(e->currentDrawing);
}

TEST_F(Undo, StepsForVanishedItemsNeverBlockTheHistory) {
    const auto e = makeEditor(100, 100);
    e->annotations << rect(0, 0, 10, 10) << rect(20, 20, 10, 10);
    const ShapeAnnotation second = e->annotations.at(1);

    // Recording a value for an item that is gone records nothing, and keeps the redo history.
    e->pushUndoSnapshot();
    e->annotations.removeLast();
    e->undo();
    ASSERT_EQ(e->redoStack.size(), 1);
    e->annotations.removeLast();
    e->pushReplaceAnnotationUndo(second);
    EXPECT_TRUE(e->undoStack.isEmpty());
    EXPECT_EQ(e->redoStack.size(), 1);

    // An item step whose item went away by other means is skipped, and the step below applies in
    // the same call.
    e->annotations << second;
    e->undoStack.clear();
    e->pushUndoSnapshot(); // canvas with both items
    ShapeAnnotation moved = second;
    moved.origin = QPointF(90, 90);
    e->undoStack << AnnotationUndoEntry::replaceAnnotation(moved.withID(QUuid::createUuid()));
    e->annotations.clear();
    e->undo();
    EXPECT_EQ(e->annotations.size(), 2);
    EXPECT_TRUE(e->undoStack.isEmpty());
    EXPECT_EQ(e->redoStack.size(), 1);
    e->redoStack.prepend(AnnotationUndoEntry::replaceAnnotation(moved));
    e->redoStack << AnnotationUndoEntry::replaceAnnotation(moved.withID(QUuid::createUuid()));
    e->redo(); // the orphan on top is dropped, the canvas step below it applies
    EXPECT_TRUE(e->annotations.isEmpty());
    EXPECT_EQ(e->redoStack.size(), 1);
}

TEST_F(Undo, ARestoreBringsBackImageCropBackdropAndSelection) {
    const auto e = makeEditor(200, 100);
    e->annotations << rect(10, 10, 20, 20);
    e->selectedAnnotationID = e->annotations.first().id;
    e->cropRect = QRectF(10, 10, 50, 50);
    e->setSelectedBackground(GradientType::linearOcean);
    e->selectedBackground = GradientType::linearOcean;
    e->backgroundPadding = 33;
    e->backgroundCornerRadius = 9;
    e->backgroundInnerCornerRadius = 4;
    e->customBackgroundColor = Rgba{0, 0, 1, 1};
    const QImage before = e->nsImage;
    e->pushUndoSnapshot();
    // The snapshot holds the editor's picture itself, not a copy of its pixels.
    EXPECT_EQ(e->undoStack.last().snapshot().image->cacheKey(), before.cacheKey());

    e->cropRect = QRectF(0, 0, 100, 100);
    e->applyCrop();
    e->setSelectedBackground(std::nullopt);
    e->selectedBackground.reset();
    e->customBackgroundColor = colors::black;
    e->selectedAnnotationID.reset();
    ASSERT_EQ(e->undoStack.size(), 2);
    e->undo(); // the crop
    e->undo(); // everything else
    EXPECT_TRUE(e->isUndoRestoring);
    EXPECT_EQ(e->nsImage.cacheKey(), before.cacheKey());
    EXPECT_EQ(e->originalImageSize, QSizeF(200, 100));
    EXPECT_EQ(e->cropRect, QRectF(10, 10, 50, 50));
    EXPECT_EQ(e->selectedAnnotationID, e->annotations.first().id);
    EXPECT_EQ(e->selectedBackground, GradientType::linearOcean);
    EXPECT_EQ(e->backgroundPadding, 33);
    EXPECT_EQ(e->backgroundCornerRadius, 9);
    EXPECT_EQ(e->backgroundInnerCornerRadius, 4);
    EXPECT_EQ(e->customBackgroundColor, (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(defaults.stringForKey(SettingsKeys::customBackgroundColor),
              QStringLiteral("#0000FFFF"));
    EXPECT_EQ(defaults.stringForKey(SettingsKeys::backgroundLast), QStringLiteral("linearOcean"));
    // The restore mark is cleared on the next turn of the event loop, not within the restore.
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->isUndoRestoring);
}

TEST_F(Undo, RestoringNoBackdropZeroesPaddingAndRadiusOnly) {
    const auto e = makeEditor(50, 50);
    e->pushUndoSnapshot(); // no backdrop
    e->setSelectedBackground(GradientType::fog);
    e->selectedBackground = GradientType::fog;
    e->backgroundInnerCornerRadius = 6;
    e->undo();
    EXPECT_FALSE(e->selectedBackground);
    EXPECT_EQ(e->backgroundPadding, 0);
    EXPECT_EQ(e->backgroundCornerRadius, 0);
    EXPECT_EQ(e->backgroundInnerCornerRadius, 6);

    // An unknown backdrop name restores as no backdrop; a snapshot without an image keeps the
    // current one.
    AnnotationCanvasSnapshot s = e->makeCanvasSnapshot();
    s.selectedBackgroundRaw = QStringLiteral("Fog");
    s.image.reset();
    s.originalImageSize = QSizeF(5, 5);
    const qint64 image = e->nsImage.cacheKey();
    e->restoreCanvasSnapshot(s);
    EXPECT_FALSE(e->selectedBackground);
    EXPECT_EQ(e->nsImage.cacheKey(), image);
    EXPECT_EQ(e->originalImageSize, QSizeF(5, 5));
}

TEST_F(Undo, TextEditsRecordOneStepWhenTheTextChanged) {
    const auto e = makeEditor(100, 100);
    ShapeAnnotation text = rect(0, 0, 50, 20);
    text.shape = Tool::text;
    ShapeAnnotation other = text.duplicate();
    e->annotations << text << other;

    e->setEditingTextAnnotationID(text.id);
    e->setEditingTextAnnotationID(std::nullopt);
    EXPECT_TRUE(e->undoStack.isEmpty());
    EXPECT_TRUE(e->selectAllOnTextEdit);

    e->setEditingTextAnnotationID(text.id);
    e->annotations[0].textContent = QStringLiteral("changed");
    // Ctrl+Z while editing does nothing.
    e->runUnlessEditingText([&] { e->undo(); });
    EXPECT_EQ(e->annotations[0].textContent, QStringLiteral("changed"));
    // Switching straight to another item records nothing for the first.
    e->setEditingTextAnnotationID(other.id);
    e->setEditingTextAnnotationID(std::nullopt);
    EXPECT_TRUE(e->undoStack.isEmpty());

    e->setEditingTextAnnotationID(other.id);
    e->annotations[1].textContent = QStringLiteral("second");
    e->setEditingTextAnnotationID(std::nullopt);
    ASSERT_EQ(e->undoStack.size(), 1);
    e->undo();
    EXPECT_EQ(e->annotations[1].textContent, QStringLiteral("Text"));
    EXPECT_FALSE(e->textEditUndoBase);
}

TEST_F(Undo, ClosingTheEditorEmptiesTheHistory) {
    const auto e = makeEditor(10, 10);
    e->pushUndoSnapshot();
    e->undo();
    e->pushUndoSnapshot();
    e->currentDrawing = rect(0, 0, 1, 1);
    e->textEditUndoBase = rect(0, 0, 1, 1);
    e->clearEditingHistory();
    EXPECT_TRUE(e->undoStack.isEmpty() && e->redoStack.isEmpty());
    EXPECT_FALSE(e->currentDrawing || e->textEditUndoBase);
}

TEST(UndoEntry, SnapshotsAndEntriesCompareByValue) {
    AnnotationCanvasSnapshot a;
    a.annotations << ShapeAnnotation{.shape = Tool::pen};
    AnnotationCanvasSnapshot b = a;
    EXPECT_EQ(a, b);
    b.selectedAnnotationID = a.annotations.first().id;
    EXPECT_NE(a, b); // only the selection differs
    b = a;
    b.cropOffset = QPointF(1, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(AnnotationUndoEntry::canvas(a), AnnotationUndoEntry::canvas(a));
    EXPECT_NE(AnnotationUndoEntry::canvas(a),
              AnnotationUndoEntry::replaceAnnotation(a.annotations.first()));
}
