// The crop overlay without its drawing: resize rectangles, the three drags, the handle geometry,
// hit testing and the hover cursors.
#include "annotation/items/CropOverlayView.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QSizeF kCanvas(1000, 800);

std::string text(const std::optional<QRectF>& r) {
    if (!r)
        return "none";
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r->x())
        .arg(r->y())
        .arg(r->width())
        .arg(r->height())
        .toStdString();
}

struct Overlay {
    QRectF rect;
    CropLock lock;
    CropOverlayView view;
    Overlay(QRectF r, CropLock l = CropLock::none(), double scale = 1)
        : rect(r)
        , lock(l)
        , view(Binding<QRectF>::of(rect), Binding<CropLock>::of(lock), scale) {}
};

} // namespace

TEST(CropGeometry, FreeAndAspectRectangles) {
    struct Case {
        const char* kind;
        QPointF anchor, moving;
        double ratio;
        std::string expected;
    };
    const Case cases[] = {
        {"free", {100, 100}, {120, 300}, 0, "100,100,50,200"}, // widened to the minimum
        {"free", {100, 100}, {90, 300}, 0, "50,100,50,200"},   // towards the moving side
        {"free", {980, 100}, {990, 300}, 0, "950,100,50,200"}, // pushed back inside
        {"free", {100, 100}, {400, 50}, 0, "100,50,300,50"},
        {"free", {2000, 100}, {2100, 300}, 0, "none"},        // nothing of it on the canvas
        {"free", {100, 100}, {-300, -200}, 0, "0,0,100,100"}, // cut at the canvas
        {"aspect", {0, 0}, {200, 50}, 2, "0,0,200,100"},
        {"aspect", {0, 0}, {60, 20}, 2, "none"},                  // height 30 < 50
        {"aspect", {900, 0}, {1200, 100}, 1, "900,0,100,100"},    // limited by the room
        {"aspect", {980, 0}, {1200, 100}, 1, "none"},             // room 20 < 50
        {"aspect", {500, 400}, {300, 350}, 2, "300,300,200,100"}, // up and to the left
        {"aspect", {100, 100}, {NAN, 300}, 1, "50,100,50,50"},    // NaN counts as 0
        {"aspect", {100, 100}, {120, 300}, 0, "100,100,50,200"},  // no ratio: free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " → " + c.expected);
        const std::optional<QRectF> r =
            std::string(c.kind) == "free"
                ? freeCropRect(c.anchor, c.moving, kCanvas, 50)
                : aspectCropRect(c.anchor, c.moving, kCanvas, 50, c.ratio);
        EXPECT_EQ(text(r), c.expected);
    }
}

TEST(CropOverlay, MoveKeepsTheSizeInsideTheCanvas) {
    Overlay o(QRectF(300, 100, 200, 100));
    o.view.moveChanged(kCanvas, {-500, 900});
    EXPECT_EQ(o.rect, QRectF(0, 700, 200, 100));
    // Every change is measured from the start of the move.
    o.view.moveChanged(kCanvas, {10, 10});
    EXPECT_EQ(o.rect, QRectF(310, 110, 200, 100));
    o.view.moveEnded();
    o.view.moveChanged(kCanvas, {10, 10});
    EXPECT_EQ(o.rect, QRectF(320, 120, 200, 100));
    o.view.moveEnded();

    Overlay wide(QRectF(0, 100, 1000, 100)); // exactly as wide as the canvas
    wide.view.moveChanged(kCanvas, {50, 0});
    EXPECT_EQ(wide.rect, QRectF(0, 100, 1000, 100));
    Overlay huge(QRectF(0, 0, 1200, 100)); // wider: the lower bound first, so it ends at W − w
    huge.view.moveChanged(kCanvas, {0, 0});
    EXPECT_EQ(huge.rect.x(), -200);
}

TEST(CropOverlay, EdgeDragsStopAtTheCanvasAndTheMinimumSide) {
    struct Case {
        CropEdge edge;
        QPointF drag;
        QRectF expected;
    };
    const QRectF start(100, 100, 400, 300);
    const Case cases[] = {
        {CropEdge::top, {0, 1000}, {100, 350, 400, 50}},     // never flips; bottom kept
        {CropEdge::top, {0, -1000}, {100, 0, 400, 400}},     // stops at y 0
        {CropEdge::bottom, {0, 1000}, {100, 100, 400, 700}}, // stops at H
        {CropEdge::bottom, {0, -1000}, {100, 100, 400, 50}},
        {CropEdge::leading, {-30, 99}, {70, 100, 430, 300}},   // the other axis is ignored
        {CropEdge::trailing, {1000, 0}, {100, 100, 900, 300}}, // stops at W
        {CropEdge::trailing, {-1000, 0}, {100, 100, 50, 300}},
    };
    for (const Case& c : cases) {
        Overlay o(start);
        o.view.edgeDragChanged(c.edge, kCanvas, c.drag);
        EXPECT_EQ(o.rect, c.expected) << static_cast<int>(c.edge);
        // A second edge's change while the first is held does nothing.
        const QRectF held = o.rect;
        o.view.edgeDragChanged(c.edge == CropEdge::top ? CropEdge::bottom : CropEdge::top, kCanvas,
                               {0, 200});
        EXPECT_EQ(o.rect, held);
        o.view.edgeDragEnded();
        EXPECT_FALSE(o.view.resizing());
    }
}

TEST(CropOverlay, CornerDragsKeepTheirStartAndTheLastValidShape) {
    Overlay o(QRectF(100, 100, 400, 300), CropLock::fixedAspect(2));
    o.view.cornerDragChanged(CanvasRectCorner::bottomTrailing, kCanvas, {-200, -200});
    // Anchor (100, 100), moving (300, 200): 200 × 100 at ratio 2.
    EXPECT_EQ(o.rect, QRectF(100, 100, 200, 100));
    // Too small for the minimum side: the rectangle keeps its last shape.
    o.view.cornerDragChanged(CanvasRectCorner::bottomTrailing, kCanvas, {-380, -280});
    EXPECT_EQ(o.rect, QRectF(100, 100, 200, 100));
    // Later changes still start from the recorded corner (500, 400).
    o.view.cornerDragChanged(CanvasRectCorner::bottomTrailing, kCanvas, {0, -100});
    EXPECT_EQ(o.rect, QRectF(100, 100, 400, 200));
    // Another corner while this one is held changes nothing.
    o.view.cornerDragChanged(CanvasRectCorner::topLeading, kCanvas, {50, 50});
    EXPECT_EQ(o.rect, QRectF(100, 100, 400, 200));
    o.view.cornerDragEnded();

    // Any other lock resizes freely.
    Overlay free(QRectF(100, 100, 400, 300));
    free.view.cornerDragChanged(CanvasRectCorner::topLeading, kCanvas, {-150, 250});
    EXPECT_EQ(free.rect, QRectF(0, 350, 500, 50));
}

TEST(CropOverlay, HandleGeometryAtEveryZoom) {
    struct Case {
        QSizeF size;
        double scale;
        double t, o, border, arm, hit, barLength, edgeAlong, edgeAcross;
    };
    const Case cases[] = {
        {{400, 300}, 1, 3, 2.5, 1.8, 20, 30, 26, 39, 24},
        {{60, 60}, 1, 1.2, 1.6, 0.72, 13.2, 30, 13.2, 19.8, 16.5},
        {{400, 300}, 2, 1.5, 1.25, 0.9, 10, 15, 13, 19.5, 12},
        {{400, 300}, 0, 300, 250, 180, 66, 2000, 66, 99, 2400}, // zoom 0 behaves as 0.01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Overlay o(QRectF(QPointF(200, 200), c.size), CropLock::none(), c.scale);
        const CropHandleLayout l = o.view.handleLayout();
        EXPECT_NEAR(l.thickness, c.t, 1e-12);
        EXPECT_NEAR(l.offset, c.o, 1e-12);
        EXPECT_NEAR(l.borderWidth, c.border, 1e-12);
        ASSERT_EQ(l.corners.size(), 4);
        ASSERT_EQ(l.edges.size(), 4);
        EXPECT_NEAR(l.corners[0].arm, c.arm, 1e-12);
        EXPECT_NEAR(l.corners[0].hitArea.width(), c.hit, 1e-12);
        EXPECT_NEAR(l.edges[0].bar.width(), c.barLength, 1e-12);
        EXPECT_NEAR(l.edges[0].bar.height(), c.t, 1e-12);
        EXPECT_NEAR(l.edges[0].hitArea.width(), c.edgeAlong, 1e-12);
        EXPECT_NEAR(l.edges[0].hitArea.height(), c.edgeAcross, 1e-12);
        // Leading edges are upright.
        EXPECT_NEAR(l.edges[2].bar.height(), c.barLength, 1e-12);
    }
    // Where things sit at zoom 1 for (100, 100, 400, 300).
    Overlay o(QRectF(100, 100, 400, 300));
    const CropHandleLayout l = o.view.handleLayout();
    EXPECT_EQ(l.corners[0].mark[1], QPointF(97.5, 97.5)); // the elbow O outside the corner
    EXPECT_EQ(l.corners[0].mark[0], QPointF(117.5, 97.5));
    EXPECT_EQ(l.corners[3].mark[2], QPointF(502.5, 382.5));
    EXPECT_EQ(l.corners[3].hitArea, QRectF(485, 385, 30, 30));
    EXPECT_EQ(l.edges[0].bar.center(), QPointF(300, 97.5));    // top, moved O outwards
    EXPECT_EQ(l.edges[3].hitArea.center(), QPointF(500, 250)); // trailing, on the edge
}

TEST(CropOverlay, LocksChooseTheHandlesAndResizesFreezeTheirSizes) {
    const QRectF r(100, 100, 400, 300);
    Overlay sized(r, CropLock::fixedSize(400, 300));
    EXPECT_TRUE(sized.view.handleLayout().corners.isEmpty());
    EXPECT_TRUE(sized.view.handleLayout().edges.isEmpty());
    Overlay aspect(r, CropLock::fixedAspect(1.5));
    EXPECT_EQ(aspect.view.handleLayout().corners.size(), 4);
    EXPECT_TRUE(aspect.view.handleLayout().edges.isEmpty());

    // During a resize the handles keep the sizes of the start rectangle.
    Overlay o(r);
    o.view.edgeDragChanged(CropEdge::bottom, kCanvas, {0, -250});
    EXPECT_EQ(o.rect.height(), 50);
    EXPECT_EQ(o.view.effectiveMinSide(), 300);
    EXPECT_EQ(o.view.handleLayout().thickness, 3);
    o.view.edgeDragEnded();
    EXPECT_EQ(o.view.effectiveMinSide(), 50);
    EXPECT_DOUBLE_EQ(o.view.handleLayout().thickness, 1);
}

TEST(CropOverlay, GesturesHitTheFrontmostHandleAndShowItsCursor) {
    AnnotationCursorManager& cursors = AnnotationCursorManager::shared();
    Overlay o(QRectF(100, 100, 400, 300));
    struct Case {
        QPointF at;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{300, 250}, Qt::OpenHandCursor},  {{100, 100}, Qt::SizeFDiagCursor},
        {{500, 100}, Qt::SizeBDiagCursor}, {{100, 400}, Qt::SizeBDiagCursor},
        {{500, 400}, Qt::SizeFDiagCursor}, {{300, 100}, Qt::SizeVerCursor},
        {{300, 400}, Qt::SizeVerCursor},   {{100, 250}, Qt::SizeHorCursor},
        {{500, 250}, Qt::SizeHorCursor},   {{50, 50}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        o.view.hover(c.at);
        EXPECT_EQ(cursors.topCursor(), c.cursor) << c.at.x() << "," << c.at.y();
        for (const auto& e : cursors.stack())
            EXPECT_EQ(e.priority, 0);
    }
    o.view.hover(std::nullopt);
    EXPECT_TRUE(cursors.stack().isEmpty());

    // A press on the corner, a drag, a release: the corner session starts and ends with it.
    o.view.press({500, 400});
    o.view.drag(kCanvas, {100, 100});
    EXPECT_EQ(o.rect, QRectF(100, 100, 500, 400));
    EXPECT_TRUE(o.view.resizing());
    o.view.release();
    EXPECT_FALSE(o.view.resizing());
    o.view.press({20, 20}); // outside: nothing starts
    o.view.drag(kCanvas, {100, 100});
    EXPECT_EQ(o.rect, QRectF(100, 100, 500, 400));

    QPainterPath mark = CropOverlayView::cornerMarkPath({0, 0}, {10, 0}, {10, 10});
    EXPECT_EQ(mark.elementCount(), 3);
    EXPECT_NE(mark.currentPosition(), QPointF(0, 0)); // open: not closed back to the start
}
