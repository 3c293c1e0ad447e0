#pragma once

// An arrow item: tail at `origin`, tip at `origin` + `size`, a straight or curved shaft (the bend
// kept as fractions of the chord), open or filled heads. Drawn with its white border layer under
// the main layer and clipped to the canvas; hit along a 40 × s band around the shaft; while
// selected it shows the tail, tip and middle handles. The shaft drag moves both ends (snapping
// the box they span), the tail and tip handles move one end (Shift locks the arrow to the axis
// chosen past 5 points), the middle handle bends the shaft and straightens it within half a
// handle of the chord's midpoint.

#include "annotation/canvas/MoveSnapLatch.h"
#include "annotation/items/AnnotationItemController.h"

namespace sv {

class ArrowAnnotationView : public AnnotationItemController {
public:
    enum class LockAxis { horizontal, vertical };

    explicit ArrowAnnotationView(AnnotationItemView input);

    struct Geometry {
        QPointF tail, tip, middle;
        std::optional<QPointF> control;
        double headLength = 0;
        QPainterPath shaft;       // the shaft with the open heads' wings
        QPainterPath filledHeads; // closed triangles
        bool anyFilled = false;
    };
    static Geometry geometry(const ShapeAnnotation& arrow);
    static void draw(QPainter& painter, const ShapeAnnotation& arrow,
                     const ItemDrawContext& context);

    void paint(QPainter& painter, const ItemDrawContext& context) const override;
    QPainterPath hitShape() const override;
    std::optional<ItemHit> hitTest(QPointF point) const override;

    void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) override;
    void ended(const ItemHit& hit) override;
    void clicked(const ItemHit& hit) override;

private:
    void bodyChanged(QPointF t, GestureModifiers modifiers);
    void endChanged(bool tail, QPointF t, GestureModifiers modifiers);
    void middleChanged(QPointF t);

    std::optional<QPointF> m_tailInitial, m_fixedTip, m_tipInitial, m_dragInitialOrigin;
    GestureUndoBase m_bodyUndo, m_tailUndo, m_tipUndo, m_middleUndo;
    std::optional<MoveSnapLatch> m_latchX, m_latchY;
    std::optional<QPointF> m_middleInitial;
    std::optional<LockAxis> m_tailLockedAxis, m_tipLockedAxis;
};

} // namespace sv
