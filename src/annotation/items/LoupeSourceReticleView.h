#pragma once

// The source point of a magnifier on the canvas. The underlay instance draws, for a source
// outside the magnifier's inscribed circle, the ring around the enlarged area and the leader
// from the magnifier's ellipse to the ring (only where the two leave a gap), and the knob while
// selected; the interaction instance carries the hit target, the knob of a source inside the
// magnifier and the drag (after 2 points) that moves the source, clamped to the canvas.

#include "annotation/items/AnnotationItemController.h"

namespace sv {

enum class LoupeReticleRole { underlay, interaction };

// Two segments through the middle of the rectangle: top to bottom, then left to right.
struct LoupeCrosshair {
    QPainterPath path(const QRectF& rect) const;
};

// The one segment from `from` to `to`, whatever rectangle it is offered.
struct LoupeLeaderShape {
    QPointF from, to;
    QPainterPath path(const QRectF& = {}) const;
};

class LoupeSourceReticleView : public AnnotationItemController {
public:
    struct Geometry {
        QPointF centre;      // of the item
        QPointF source;      // p
        QPointF halfExtent;  // hx, hy
        bool detached = false;
        std::optional<LoupeLeaderShape> leader;
    };

    LoupeSourceReticleView(AnnotationItemView input, LoupeReticleRole role, bool interactive);

    static Geometry geometry(const ShapeAnnotation& item);
    static void paintKnob(QPainter& painter, QPointF centre, double diameter);

    void paint(QPainter& painter, const ItemDrawContext& context) const override;
    QPainterPath hitShape() const override;
    std::optional<ItemHit> hitTest(QPointF point) const override;

protected:
    void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) override;
    void ended(const ItemHit& hit) override;
    void clicked(const ItemHit& hit) override;

private:
    LoupeReticleRole m_role;
    bool m_interactive;
    std::optional<QPointF> m_dragStartSource;
    GestureUndoBase m_undo;
};

} // namespace sv
