#pragma once

// A text item: its text drawn in the box (background, underline, alignment, the shadow mapped
// from the shadow setting), the selection border or, while editing, the dashed editing border
// around the inset box the inline editor fills. A click selects it, a double click on the
// selected item asks for editing, a drag moves it (not while editing, snapped unless Ctrl is
// held), and corner handles resize it to at least 50 × 30; an effective resize turns
// `textFrameTracksContent` off after handing its undo value.

#include "annotation/canvas/MoveSnapLatch.h"
#include "annotation/items/AnnotationItemController.h"

namespace sv {

class EditableTextAnnotationView : public AnnotationItemController {
public:
    static constexpr double minWidth = 50;
    static constexpr double minHeight = 30;

    explicit EditableTextAnnotationView(AnnotationItemView input);

    // 0, 1 or 3 for shadow radii 0, 3 and 10.
    static double textShadowRadius(double shadow);
    // Text, size, family, bold, italic and alignment index joined by "|".
    static QString layoutSignature(const ShapeAnnotation& item);
    // The box set in by the handle inset: where the inline editor goes.
    static QRectF editorRect(const ShapeAnnotation& item);
    static void draw(QPainter& painter, const ShapeAnnotation& item,
                     const ItemDrawContext& context);

    // The frame rule: while tracking, the box is fitted to the text (shrinking only when not
    // editing). Writes nothing when the fit changes nothing.
    void refitFrameIfTracking();
    void setEditing(bool editing);

    void paint(QPainter& painter, const ItemDrawContext& context) const override;
    QPainterPath hitShape() const override;
    std::optional<ItemHit> hitTest(QPointF point) const override;
    Qt::CursorShape cursorFor(const ItemHit& hit) const override;
    void doubleClick() override;

protected:
    void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) override;
    void ended(const ItemHit& hit) override;

private:
    std::optional<QPointF> m_moveInitialOrigin;
    std::optional<QRectF> m_resizeStartRect;
    QRectF m_resizeBounds;
    GestureUndoBase m_moveUndo, m_resizeUndo;
    std::optional<MoveSnapLatch> m_latchX, m_latchY;
};

} // namespace sv
