#include "annotation/editor/CanvasContent.h"

#include <cmath>

namespace sv {

namespace {

// Blur, pixelate and magnify draw from the picture beneath them.
bool isEffectTool(Tool t) {
    return t == Tool::blur || t == Tool::pixelate || t == Tool::magnify;
}

bool hasNoSnapTarget(Tool t) {
    switch (t) {
    case Tool::pointer:
    case Tool::crop:
    case Tool::pen:
    case Tool::marker:
    case Tool::background:
        return true;
    default:
        return false;
    }
}

// The snapping and guide inputs shared by committed items and the item being drawn.
void setSnapping(AnnotationItemView& v, EditorState& editor, const CanvasSnapInputs& inputs) {
    v.snappingEnabled = editor.snappingEnabled();
    v.snapTargets = inputs.targets;
    v.canvasGuides = inputs.guides;
    v.canvasToViewScale = editor.zoomScale;
    v.onActiveGuidesChange = [&editor](const QList<CanvasSnapLine>& guides) {
        editor.activeCanvasGuides = guides;
    };
}

} // namespace

CanvasLayers canvasLayers(const QList<ShapeAnnotation>& annotations,
                          const std::optional<ShapeAnnotation>& drawing) {
    CanvasLayers layers;
    bool seenHighlight = false;
    for (const ShapeAnnotation& a : annotations) {
        if (a.isHidden)
            continue;
        const bool highlight = a.shape == Tool::highlight;
        seenHighlight = seenHighlight || highlight;
        if (highlight)
            layers.highlights << a;
        else if (!seenHighlight)
            layers.below << a;
        else if (isEffectTool(a.shape))
            layers.effectsAbove << a;
        else
            layers.othersAbove << a;
    }
    layers.dim = seenHighlight || (drawing && drawing->shape == Tool::highlight);
    return layers;
}

AnnotationItemView::Kind itemViewKind(Tool tool) {
    if (tool == Tool::pen || tool == Tool::marker)
        return AnnotationItemView::Kind::pen;
    if (tool == Tool::text)
        return AnnotationItemView::Kind::text;
    return AnnotationItemView::Kind::shape;
}

Binding<ShapeAnnotation> annotationBinding(EditorState& editor, const ShapeAnnotation& item) {
    const QUuid id = item.id;
    return {[&editor, id, copy = item] {
                const ShapeAnnotation* current = editor.annotation(id);
                return current ? *current : copy;
            },
            [&editor, id](const ShapeAnnotation& value) {
                if (ShapeAnnotation* current = editor.annotation(id))
                    *current = value;
            }};
}

std::optional<Binding<ShapeAnnotation>> selectedAnnotationBinding(EditorState& editor) {
    if (!editor.selectedAnnotationID)
        return std::nullopt;
    const ShapeAnnotation* selected = editor.annotation(*editor.selectedAnnotationID);
    if (!selected)
        return std::nullopt;
    return annotationBinding(editor, *selected);
}

CanvasSnapInputs canvasSnapInputs(const EditorState& editor) {
    return {editorSnapTargets(editor), editorCanvasGuides(editor)};
}

AnnotationItemView annotationItemView(EditorState& editor, const ShapeAnnotation& item) {
    return annotationItemView(editor, item, canvasSnapInputs(editor));
}

AnnotationItemView annotationItemView(EditorState& editor, const ShapeAnnotation& item,
                                      const CanvasSnapInputs& snapping) {
    AnnotationItemView v;
    v.kind = itemViewKind(item.shape);
    v.annotation = annotationBinding(editor, item);
    v.isSelected = editor.selectedAnnotationID == item.id;
    v.onSelect = [&editor, item] {
        editor.post([&editor, item] { selectAnnotation(editor, item); });
    };
    v.canvasSize = editor.originalImageSize;
    v.onCommitAnnotationUndo = [&editor](const ShapeAnnotation& before) {
        editor.pushReplaceAnnotationUndo(before);
    };
    switch (v.kind) {
    case AnnotationItemView::Kind::pen:
        return v;
    case AnnotationItemView::Kind::text:
        v.isEditingText = editor.editingTextAnnotationID == item.id;
        v.selectAllOnAppear = v.isEditingText && editor.selectAllOnTextEdit;
        v.onBeginEditing = [&editor, item] { beginTextEditing(editor, item); };
        v.onEndEditing = [&editor] { endTextEditing(editor); };
        break;
    case AnnotationItemView::Kind::shape: {
        // A source rendered from another picture (another size) would show other pixels.
        const auto cached = editor.effectSourceCache.constFind(item.id);
        const bool fits = cached != editor.effectSourceCache.constEnd() &&
                          QSizeF(cached->size()) == editor.originalImageSize;
        v.underlyingCIImage = fits ? std::optional<QImage>(*cached) : editor.underlyingCIImage;
        v.underlyingImageSize = editor.originalImageSize;
        v.realtime = isEffectTool(item.shape);
        break;
    }
    }
    setSnapping(v, editor, snapping);
    return v;
}

std::optional<AnnotationItemView> drawingItemView(EditorState& editor) {
    if (!editor.currentDrawing)
        return std::nullopt;
    AnnotationItemView v;
    const ShapeAnnotation drawing = *editor.currentDrawing;
    v.kind = itemViewKind(drawing.shape) == AnnotationItemView::Kind::pen
                 ? AnnotationItemView::Kind::pen
                 : AnnotationItemView::Kind::shape;
    v.annotation = {[drawing] { return drawing; },
                    [&editor](const ShapeAnnotation& value) { editor.currentDrawing = value; }};
    v.onSelect = [] {};
    v.canvasSize = editor.originalImageSize;
    if (v.kind == AnnotationItemView::Kind::pen)
        return v;
    v.isSelected = isEffectTool(drawing.shape);
    v.underlyingCIImage = editor.underlyingCIImage;
    v.underlyingImageSize = editor.originalImageSize;
    v.realtime = true;
    setSnapping(v, editor, canvasSnapInputs(editor));
    return v;
}

void selectAnnotation(EditorState& editor, const ShapeAnnotation& item) {
    const Tool previous = editor.selectedTool;
    editor.selectedTool = item.shape;
    editor.selectTool(previous);
    editor.selectedAnnotationID = item.id;
}

void beginTextEditing(EditorState& editor, const ShapeAnnotation& item) {
    editor.setEditingTextAnnotationID(item.id);
}

void endTextEditing(EditorState& editor) {
    editor.setEditingTextAnnotationID(std::nullopt);
}

QList<AnnotationSnapTarget> editorSnapTargets(const EditorState& editor) {
    QList<AnnotationSnapTarget> out;
    for (const ShapeAnnotation& a : editor.annotations) {
        if (a.isHidden || hasNoSnapTarget(a.shape))
            continue;
        if (!(std::abs(a.size.width()) > 1 && std::abs(a.size.height()) > 1))
            continue;
        const double o = a.strokeOutset();
        const QRectF r = QRectF(a.origin, a.size).normalized().adjusted(-o, -o, o, o);
        out << AnnotationSnapTarget{a.id, r, AnnotationSnapTarget::Kind::rect};
    }
    return out;
}

QList<CanvasSnapLine> editorCanvasGuides(const EditorState& editor) {
    const QSizeF size = editor.originalImageSize;
    if (!(size.width() > 1 && size.height() > 1))
        return {};
    return {{QStringLiteral("center.x"), CanvasSnapLine::Axis::x, size.width() * 0.5,
             CanvasSnapLine::Kind::center},
            {QStringLiteral("center.y"), CanvasSnapLine::Axis::y, size.height() * 0.5,
             CanvasSnapLine::Kind::center}};
}

} // namespace sv
