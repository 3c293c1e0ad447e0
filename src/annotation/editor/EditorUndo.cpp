// The editor's undo history: canvas snapshots before canvas-wide actions, the earlier value of one
// item after a gesture or a text edit changed it; at most 30 steps.
#include "annotation/canvas/ColorString.h"
#include "annotation/editor/EditorState.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>

namespace sv {

AnnotationCanvasSnapshot EditorState::makeCanvasSnapshot() const {
    AnnotationCanvasSnapshot s;
    s.annotations = annotations;
    if (!nsImage.isNull())
        s.image = nsImage;
    s.originalImageSize = originalImageSize;
    s.cropRect = cropRect;
    if (selectedBackground)
        s.selectedBackgroundRaw = rawValue(*selectedBackground);
    s.backgroundPadding = backgroundPadding;
    s.backgroundCornerRadius = backgroundCornerRadius;
    s.backgroundInnerCornerRadius = backgroundInnerCornerRadius;
    s.customBackgroundColorHex = hexStringFromColor(customBackgroundColor).value_or(QString());
    s.selectedAnnotationID = selectedAnnotationID;
    s.cropOffset = cropOffset;
    return s;
}

void EditorState::restoreCanvasSnapshot(const AnnotationCanvasSnapshot& s) {
    isUndoRestoring = true;
    textEditUndoBase.reset();
    annotations = s.annotations;
    selectedAnnotationID = s.selectedAnnotationID;
    originalImageSize = s.originalImageSize;
    cropRect = s.cropRect;
    cropOffset = s.cropOffset;
    bool imageChanged = false;
    if (s.image && !s.image->isNull()) {
        imageChanged = s.image->cacheKey() != nsImage.cacheKey();
        if (imageChanged)
            ++imageGeneration;
        nsImage = *s.image;
        image = *s.image;
        underlyingCIImage = *s.image;
    }
    if (!s.customBackgroundColorHex.isEmpty()) {
        defaults().setString(SettingsKeys::customBackgroundColor, s.customBackgroundColorHex);
        if (const std::optional<Rgba> c = colorFromHexString(s.customBackgroundColorHex))
            customBackgroundColor = *c;
    }
    std::optional<GradientType> backdrop;
    if (s.selectedBackgroundRaw)
        backdrop = fromRawValue<GradientType>(*s.selectedBackgroundRaw);
    setSelectedBackground(backdrop);
    selectedBackground = backdrop;
    if (selectedBackground) {
        backgroundPadding = s.backgroundPadding;
        backgroundCornerRadius = s.backgroundCornerRadius;
        backgroundInnerCornerRadius = s.backgroundInnerCornerRadius;
    }
    // The effect items filter the picture beneath them: a restored picture needs its sources.
    if (imageChanged)
        rebuildEffectSourceCache();
    // Item changes that the restore itself sets off on this turn are not recorded.
    QMetaObject::invokeMethod(
        m_queue.get(), [this] { isUndoRestoring = false; }, Qt::QueuedConnection);
}

void EditorState::trimUndoStack() {
    while (undoStack.size() > kUndoLimit)
        undoStack.removeFirst();
}

void EditorState::pushUndoSnapshot() {
    redoStack.clear();
    undoStack.append(AnnotationUndoEntry::canvas(makeCanvasSnapshot()));
    trimUndoStack();
}

void EditorState::pushReplaceAnnotationUndo(const ShapeAnnotation& before) {
    // A value for an item that is no longer there (deleted while it was being dragged) could
    // never be applied; kept, it would sit on top of the history and block every undo below it.
    if (indexOfAnnotation(before.id) < 0)
        return;
    redoStack.clear();
    undoStack.append(AnnotationUndoEntry::replaceAnnotation(before));
    trimUndoStack();
}

namespace {

enum class Direction { undo, redo };

// Applies the top entry of `from`, recording the current state on `to`. An item step whose item
// is gone is dropped and the next entry applied instead, so nothing stays stuck.
void apply(EditorState& e, QList<AnnotationUndoEntry>& from, QList<AnnotationUndoEntry>& to,
           Direction direction) {
    const auto record = [&](AnnotationUndoEntry entry) {
        to.append(std::move(entry));
        if (direction == Direction::redo)
            e.trimUndoStack();
    };
    while (!from.isEmpty()) {
        const AnnotationUndoEntry entry = from.takeLast();
        e.textEditUndoBase.reset();
        if (entry.isCanvas()) {
            record(AnnotationUndoEntry::canvas(e.makeCanvasSnapshot()));
            e.restoreCanvasSnapshot(entry.snapshot());
            return;
        }
        const ShapeAnnotation& stored = entry.annotation();
        if (ShapeAnnotation* current = e.annotation(stored.id)) {
            record(AnnotationUndoEntry::replaceAnnotation(*current));
            *current = stored;
            return;
        }
    }
}

} // namespace

void EditorState::undo() {
    if (autoRedactBusy) // a redaction run reads the picture
        return;
    if (currentDrawing) { // a drawing in progress is abandoned; the history stays as it is
        currentDrawing.reset();
        return;
    }
    apply(*this, undoStack, redoStack, Direction::undo);
}

void EditorState::redo() {
    if (autoRedactBusy)
        return;
    apply(*this, redoStack, undoStack, Direction::redo);
}

void EditorState::runUnlessEditingText(const std::function<void()>& action) {
    if (!editingTextAnnotationID)
        action();
}

void EditorState::trackTextEditUndoBase(const std::optional<QUuid>& editing) {
    if (isUndoRestoring)
        return;
    if (editing) {
        if (const ShapeAnnotation* item = annotation(*editing))
            textEditUndoBase = *item;
        return;
    }
    if (textEditUndoBase) {
        const ShapeAnnotation before = *textEditUndoBase;
        textEditUndoBase.reset();
        const ShapeAnnotation* item = annotation(before.id);
        if (item && !(*item == before))
            pushReplaceAnnotationUndo(before);
    }
    selectAllOnTextEdit = true;
}

void EditorState::setEditingTextAnnotationID(const std::optional<QUuid>& editing) {
    if (editing == editingTextAnnotationID)
        return;
    editingTextAnnotationID = editing;
    trackTextEditUndoBase(editing);
}

void EditorState::reloadOriginalImage() {
    if (autoRedactBusy)
        return;
    setImage(originalImage);
    // Items moved by crops go back to where they were on the input image.
    if (!cropOffset.isNull()) {
        for (ShapeAnnotation& item : annotations)
            item = translated(item, cropOffset);
        cropOffset = QPointF();
    }
    rebuildEffectSourceCache();
}

void EditorState::clearEditingHistory() {
    undoStack.clear();
    redoStack.clear();
    currentDrawing.reset();
    textEditUndoBase.reset();
}

void EditorState::rebuildEffectSourceCache() {
    if (effectSourceRebuilder)
        effectSourceRebuilder(*this);
}

} // namespace sv
