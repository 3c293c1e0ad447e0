#pragma once

// The editor's items turned into canvas content: which items show, in which layer and order, which
// item view draws each one and with which inputs, and the small editor operations those views
// call back into. Plain data: the canvas widget turns each AnnotationItemView into an item object.
// Main thread only.

#include "annotation/canvas/AnnotationSnapTarget.h"
#include "annotation/canvas/CanvasSnapLine.h"
#include "annotation/editor/EditorState.h"
#include "annotation/model/Binding.h"

#include <QImage>
#include <QList>
#include <functional>
#include <optional>

namespace sv {

// The visible items split around the first visible highlight, each list in list order. Without a
// highlight everything lies in `below`. Hidden items are in no list.
struct CanvasLayers {
    QList<ShapeAnnotation> below;        // before the first highlight
    QList<ShapeAnnotation> effectsAbove; // blur, pixelate, magnify from it on (under the dim)
    QList<ShapeAnnotation> othersAbove;  // the rest from it on, over the dim
    QList<ShapeAnnotation> highlights;   // every visible highlight, on top
    bool dim = false; // the spotlight dim: a visible highlight, or one being drawn
};
CanvasLayers canvasLayers(const QList<ShapeAnnotation>& annotations,
                          const std::optional<ShapeAnnotation>& drawing = std::nullopt);

// One item view and its inputs. Inputs a kind of view does not take keep their initial values.
struct AnnotationItemView {
    enum class Kind { shape, text, pen };
    Kind kind = Kind::shape;
    Binding<ShapeAnnotation> annotation;
    bool isSelected = false;
    std::function<void()> onSelect;
    QSizeF canvasSize;
    // Shape views.
    std::optional<QImage> underlyingCIImage; // the item's effect source, else the plain image
    QSizeF underlyingImageSize;
    bool realtime = false;
    // Text views.
    bool isEditingText = false;
    bool selectAllOnAppear = false;
    std::function<void()> onBeginEditing;
    std::function<void()> onEndEditing;
    // Gestures: the item's value from before a gesture that changed it (none: nothing recorded).
    std::function<void(const ShapeAnnotation& before)> onCommitAnnotationUndo;
    // Snapping (shape and text views).
    bool snappingEnabled = false;
    QList<AnnotationSnapTarget> snapTargets;
    QList<CanvasSnapLine> canvasGuides;
    double canvasToViewScale = 1;
    std::function<void(const QList<CanvasSnapLine>&)> onActiveGuidesChange;
};

AnnotationItemView::Kind itemViewKind(Tool tool);

// A binding addressed by the item's id: reads give the first item with that id, or the copy taken
// now once it has gone; writes replace that item and are dropped once it has gone.
Binding<ShapeAnnotation> annotationBinding(EditorState& editor, const ShapeAnnotation& item);
// The selected item's binding, looked up by id on every read and write (a reorder or a delete in
// between never redirects a write to another item); none without a selected item.
std::optional<Binding<ShapeAnnotation>> selectedAnnotationBinding(EditorState& editor);

// The item view of a committed item, with every input read from the editor now.
AnnotationItemView annotationItemView(EditorState& editor, const ShapeAnnotation& item);
// The snap targets and guides, made once for all the item views of one canvas (each view of a
// canvas of n items would otherwise make the n targets again).
struct CanvasSnapInputs {
    QList<AnnotationSnapTarget> targets;
    QList<CanvasSnapLine> guides;
};
CanvasSnapInputs canvasSnapInputs(const EditorState& editor);
AnnotationItemView annotationItemView(EditorState& editor, const ShapeAnnotation& item,
                                      const CanvasSnapInputs& snapping);
// The view of the item being drawn, above everything else; none when nothing is being drawn.
std::optional<AnnotationItemView> drawingItemView(EditorState& editor);

// Selects the item and makes its tool the current one.
void selectAnnotation(EditorState& editor, const ShapeAnnotation& item);
void beginTextEditing(EditorState& editor, const ShapeAnnotation& item);
void endTextEditing(EditorState& editor);

// Every visible item with a rectangle (not pointer, crop, pen, marker or backdrop items) wider
// and higher than 1, standardised and grown by its stroke, in list order.
QList<AnnotationSnapTarget> editorSnapTargets(const EditorState& editor);
// "center.x" and "center.y" of an image wider and higher than 1; none otherwise.
QList<CanvasSnapLine> editorCanvasGuides(const EditorState& editor);

} // namespace sv
