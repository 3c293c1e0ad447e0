#pragma once

// The view of a rectangle, circle, highlight, blur, pixelate, magnify, image, stamp or marker
// item, and the host of the arrow view for arrow items. A hit area 10 points beyond the item
// selects it and moves it (after 1 point, snapped unless Ctrl is held); corner handles resize it
// (after 10 points; Shift keeps rectangles and circles square), the size handle of stamps and
// magnifiers grows it as a square; while focused, the arrow keys nudge it by 10, or 50 with
// Shift. Sizes never become negative, also for items that lie beyond the canvas edge.

#include "annotation/canvas/MoveSnapLatch.h"
#include "annotation/items/AnnotationItemController.h"
#include "annotation/items/ArrowAnnotationView.h"
#include "annotation/items/ShapeItemDrawing.h"

namespace sv {

class EditableShapeAnnotationView : public AnnotationItemController {
public:
    enum class NudgeDirection { up, down, left, right };

    explicit EditableShapeAnnotationView(AnnotationItemView input);
    ~EditableShapeAnnotationView() override;

    // The item's frame: the arrow's layout rectangle, else the normalised rectangle.
    QRectF itemFrame() const;
    // The new rectangle of a corner drag by (dx, dy) from `start` on a canvas of `canvas`.
    // `bounds` is the area the moving edges stay in: the canvas, widened to the item's far edges
    // when it lies beyond them; the minimum side of 10 is applied last.
    static QRectF resizedRect(CanvasRectCorner corner, const QRectF& start, double dx, double dy,
                              const QRectF& bounds, bool square);

    void paint(QPainter& painter, const ItemDrawContext& context) const override;
    QPainterPath hitShape() const override;
    std::optional<ItemHit> hitTest(QPointF point) const override;
    double threshold(const ItemHit& hit) const override;
    Qt::CursorShape cursorFor(const ItemHit& hit) const override;

    // The editor changed the selection; selecting takes the focus one turn of the event loop
    // later.
    void setSelected(bool selected) override;
    bool isFocused() const { return m_focused; }
    // The canvas, which has the keyboard focus, hands it to its selected item at once.
    void takeFocus() { m_focused = m_in.isSelected; }
    // A move command while focused; false when nothing moved.
    bool nudge(NudgeDirection direction, GestureModifiers modifiers);

    // Called when a cached effect picture has arrived (the canvas repaints).
    void setOnEffectUpdate(std::function<void()> onUpdate) {
        m_effects.onUpdate = std::move(onUpdate);
    }

protected:
    void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) override;
    void ended(const ItemHit& hit) override;
    void clicked(const ItemHit& hit) override;

private:
    void requestFocus();
    ShapeAnnotation normalisedItem() const;
    void moveChanged(QPointF t, GestureModifiers modifiers);
    void cornerDragChanged(CanvasRectCorner corner, QPointF t, GestureModifiers modifiers);
    void sizeHandleChanged(QPointF t);

    std::unique_ptr<ArrowAnnotationView> m_arrow;
    mutable ShapeEffectViews m_effects;
    std::optional<QPointF> m_moveInitialOrigin;
    GestureUndoBase m_moveUndo, m_resizeUndo;
    std::optional<MoveSnapLatch> m_latchX, m_latchY;
    std::optional<QRectF> m_resizeStartRect;
    std::optional<QSizeF> m_resizeInitialSize;
    QRectF m_resizeBounds; // the canvas widened to the item's far edges at the drag's start
    bool m_focused = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sv
