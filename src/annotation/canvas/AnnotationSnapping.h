#pragma once

// Snapping on the canvas: a dragged point (a resize handle, an arrow end, the free corner of a
// shape being drawn) or a moved item is pulled onto the edges of the other items, the canvas edges
// and guide lines. Tolerances are screen distances divided by the zoom. Pure: the only state is
// the pair of latches the caller keeps through one move.

#include "annotation/canvas/AnnotationSnapTarget.h"
#include "annotation/canvas/CanvasSnapLine.h"
#include "annotation/canvas/MoveSnapLatch.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <optional>

namespace sv {

struct AnnotationSnapping {
    struct SnapResult {
        QPointF point;
        // At most one guide of axis x, then at most one of axis y. Peers and canvas edges show
        // none.
        QList<CanvasSnapLine> activeGuides;
    };

    // `anchor`: the fixed opposite point of a resize or the start of a shape being drawn (none
    // for arrow ends); `itemRect`: the item's rectangle (none for arrow ends); `outset`: from the
    // dragged point to the item's visible edge. Each axis snaps on its own to the nearest
    // candidate within its tolerance; a later candidate must be strictly nearer.
    static SnapResult snapDraggedPoint(QPointF point, std::optional<QPointF> anchor,
                                       std::optional<QUuid> excludingID,
                                       const QList<AnnotationSnapTarget>& targets,
                                       const QList<CanvasSnapLine>& guides,
                                       std::optional<QRectF> itemRect, double outset,
                                       QSizeF canvasSize, double viewScale, bool enabled);

    // The moved item's proposed top-left `origin` and `size`; the latches are read and replaced.
    // A held latch keeps its axis while the proposed origin stays within its release distance.
    static SnapResult
    snapMovingRect(QPointF origin, QSizeF size, double outset, std::optional<QUuid> excludingID,
                   const QList<AnnotationSnapTarget>& targets, const QList<CanvasSnapLine>& guides,
                   QSizeF canvasSize, double viewScale, bool enabled,
                   std::optional<MoveSnapLatch>& latchX, std::optional<MoveSnapLatch>& latchY);
};

// The key of a peer latch: "peer:" and the 36-character upper-case form of the id.
QString peerSnapKey(const QUuid& id);

} // namespace sv
