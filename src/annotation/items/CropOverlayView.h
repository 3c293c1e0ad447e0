#pragma once

// The crop tool's overlay on the canvas, without a drawing surface of its own: the state of its
// three drags (move inside the rectangle, a corner handle, an edge handle), the handle geometry
// as data, the hover cursors and the drawing with a QPainter. The crop rectangle and its lock
// belong to the editor and come in as bindings; the overlay writes only the rectangle, records no
// undo step and never applies the crop.
//
// Canvas points throughout (origin top left, y downwards); the canvas size W × H is passed with
// every drag. Drags start at once (no minimum distance) and every change carries the translation
// since the drag began; each change is computed from the drag's start, never from the previous
// change. Main thread only.

#include "annotation/items/CropGeometry.h"
#include "annotation/model/AnnotationCursorManager.h"
#include "annotation/model/Binding.h"
#include "annotation/model/CropTypes.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <memory>
#include <optional>

namespace sv {

// Sizes that look the same at every zoom, in canvas points, and where every handle sits.
struct CropHandleLayout {
    struct Corner {
        CanvasRectCorner which;
        std::array<QPointF, 3> mark; // the L: arm end, elbow, arm end
        double arm = 0;
        QRectF hitArea;
    };
    struct Edge {
        CropEdge which;
        QRectF bar; // a capsule
        QRectF hitArea;
    };
    double minSide = 0;     // m: the frozen side during a resize, else the live one
    double factor = 0;      // k
    double thickness = 0;   // T
    double offset = 0;      // O
    double borderWidth = 0; // of the frame
    QRectF moveArea;
    QList<Edge> edges;     // only with no lock
    QList<Corner> corners; // except with a size lock
};

class CropOverlayView {
public:
    static constexpr double minCropSide = 50;
    static constexpr double cropCornerRadius = 4;

    CropOverlayView(Binding<QRectF> cropRect, Binding<CropLock> cropLock, double viewScale = 1);
    ~CropOverlayView();

    void setViewScale(double viewScale) { m_viewScale = viewScale; }
    double viewScale() const { return m_viewScale; }

    double effectiveMinSide() const;
    CropHandleLayout handleLayout() const;

    void moveChanged(QSizeF canvas, QPointF translation);
    void moveEnded();
    void cornerDragChanged(CanvasRectCorner which, QSizeF canvas, QPointF translation);
    void cornerDragEnded();
    void edgeDragChanged(CropEdge which, QSizeF canvas, QPointF translation);
    void edgeDragEnded();

    // What lies under a point, front first: corner handles, edge handles, the move area.
    struct Hit {
        enum class Kind { move, corner, edge } kind;
        CanvasRectCorner corner = CanvasRectCorner::topLeading;
        CropEdge edge = CropEdge::top;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    std::optional<Hit> hitTest(QPointF point) const;
    // A pointer gesture: press picks the area under the point, drag feeds it the translation since
    // the press, release ends it. A press outside every area starts nothing.
    void press(QPointF point);
    void drag(QSizeF canvas, QPointF translation);
    void release();
    // The pointer over the overlay (none: it left): the area under it registers its cursor with
    // the cursor stack at priority 0, the others withdraw theirs.
    void hover(std::optional<QPointF> point);

    static Qt::CursorShape edgeCursor(CropEdge edge);
    static Qt::CursorShape cornerCursor(CanvasRectCorner corner);
    static QPainterPath cornerMarkPath(QPointF p0, QPointF p1, QPointF p2);

    // Draws the overlay over a canvas of `canvas` points: the dimming with the rectangle cut out,
    // the frame and its shadow, and the handles with theirs.
    void paint(QPainter& painter, QSizeF canvas) const;

    // Whether a drag of that kind is running (for tests and diagnostics).
    bool resizing() const { return m_resizeFrozenMinSide.has_value(); }

private:
    struct CornerSession {
        CanvasRectCorner which;
        QRectF startRect;
        QPointF startPoint;
    };
    struct EdgeSession {
        CropEdge which;
        QRectF startRect;
    };
    double scale() const;
    CursorRegion& regionFor(const Hit& hit);

    Binding<QRectF> m_cropRect;
    Binding<CropLock> m_cropLock;
    double m_viewScale;
    std::optional<QRectF> m_moveStartRect;
    std::optional<CornerSession> m_cornerSession;
    std::optional<EdgeSession> m_edgeSession;
    std::optional<double> m_resizeFrozenMinSide;
    std::optional<Hit> m_pressed;
    std::unique_ptr<CursorRegion> m_moveRegion;
    std::array<std::unique_ptr<CursorRegion>, 4> m_cornerRegions;
    std::array<std::unique_ptr<CursorRegion>, 4> m_edgeRegions;
    CursorRegion* m_hovered = nullptr;
};

} // namespace sv
