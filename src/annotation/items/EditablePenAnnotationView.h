#pragma once

// A freehand pen or marker stroke: drawn along its points, hit along a band around them, selected
// by a click and moved as a whole by a drag of at least 10 points. The path is built from the
// stroke's points whenever it is needed, so it follows undo, paste and crop.

#include "annotation/items/AnnotationItemController.h"

namespace sv {

class EditablePenAnnotationView : public AnnotationItemController {
public:
    explicit EditablePenAnnotationView(AnnotationItemView input);

    // Straight lines through the points in order; empty with fewer than two.
    static QPainterPath strokePath(const ShapeAnnotation& item);
    static void draw(QPainter& painter, const ShapeAnnotation& item,
                     const ItemDrawContext& context);

    void paint(QPainter& painter, const ItemDrawContext& context) const override;
    QPainterPath hitShape() const override;
    std::optional<ItemHit> hitTest(QPointF point) const override;
    double threshold(const ItemHit&) const override { return 10; }

protected:
    void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) override;
    void ended(const ItemHit& hit) override;

private:
    QList<QPointF> m_initialPoints;
    GestureUndoBase m_undo;
};

} // namespace sv
