// The item views' gestures without drawing: thresholds, one undo value per gesture, the resize
// rules of shapes and text boxes (also beyond the canvas edge), arrow ends and bend, pen moves,
// loupe source drags, hit bands, the hover cursors and the frame fit of text boxes beyond the
// right edge.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/items/EditablePenAnnotationView.h"
#include "annotation/items/EditableShapeAnnotationView.h"
#include "annotation/items/EditableTextAnnotationView.h"
#include "annotation/items/LoupeSourceReticleView.h"
#include "annotation/model/AnnotationCursorManager.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QSizeF kCanvas(800, 600);

// One item behind a binding, with the callbacks recorded.
struct Harness {
    ShapeAnnotation item;
    int selects = 0;
    QList<ShapeAnnotation> undo;
    QList<QList<CanvasSnapLine>> guides;

    explicit Harness(ShapeAnnotation a)
        : item(std::move(a)) {}
    AnnotationItemView input(bool selected = true) {
        AnnotationItemView v;
        v.kind = item.shape == Tool::pen || item.shape == Tool::marker
                     ? AnnotationItemView::Kind::pen
                 : item.shape == Tool::text ? AnnotationItemView::Kind::text
                                            : AnnotationItemView::Kind::shape;
        v.annotation = Binding<ShapeAnnotation>::of(item);
        v.isSelected = selected;
        v.onSelect = [this] { ++selects; };
        v.canvasSize = kCanvas;
        v.onCommitAnnotationUndo = [this](const ShapeAnnotation& before) { undo << before; };
        v.onActiveGuidesChange = [this](const QList<CanvasSnapLine>& g) { guides << g; };
        return v;
    }
};

ShapeAnnotation shape(Tool tool, QPointF origin, QSizeF size) {
    ShapeAnnotation a;
    a.shape = tool;
    a.origin = origin;
    a.size = size;
    return a;
}

void gesture(AnnotationItemController& view, ItemHit hit, QList<QPointF> steps,
             GestureModifiers mods = {}) {
    view.pressOn(hit);
    for (QPointF t : steps)
        view.drag(t, mods);
    view.release();
}

const ItemHit kBody{};
ItemHit corner(CanvasRectCorner c) {
    return {ItemHit::Part::corner, c};
}

} // namespace

TEST(ShapeGestures, CornerDragsKeepTheMinimumSideTheCanvasAndSquareMode) {
    struct Case {
        Tool tool;
        QPointF origin;
        QSizeF size;
        CanvasRectCorner corner;
        QPointF drag;
        bool shift;
        QRectF expected;
    } cases[] = {
        {Tool::rectangle,
         {50, 40},
         {100, 60},
         CanvasRectCorner::bottomTrailing,
         {-200, -200},
         false,
         {50, 40, 10, 10}},
        {Tool::rectangle,
         {50, 40},
         {100, 60},
         CanvasRectCorner::bottomTrailing,
         {10000, 0},
         false,
         {50, 40, 750, 60}},
        {Tool::rectangle,
         {50, 40},
         {100, 60},
         CanvasRectCorner::bottomTrailing,
         {30, 5},
         true,
         {50, 40, 130, 130}},
        {Tool::highlight,
         {50, 40},
         {100, 60},
         CanvasRectCorner::bottomTrailing,
         {30, 5},
         true,
         {50, 40, 130, 65}},
        {Tool::circle,
         {50, 40},
         {100, 60},
         CanvasRectCorner::topLeading,
         {-100, 0},
         true,
         {50, 0, 100, 100}},
        {Tool::rectangle,
         {50, 40},
         {100, 60},
         CanvasRectCorner::topLeading,
         {500, 500},
         false,
         {140, 90, 10, 10}},
        // Beyond the right edge: the bound widens to the item's own far edge, never a negative
        // size.
        {Tool::rectangle,
         {805, 10},
         {64, 64},
         CanvasRectCorner::bottomTrailing,
         {30, 0},
         false,
         {805, 10, 64, 64}},
        {Tool::rectangle,
         {805, 10},
         {64, 64},
         CanvasRectCorner::topLeading,
         {-20, 0},
         false,
         {785, 10, 84, 64}},
    };
    for (const Case& c : cases) {
        Harness h(shape(c.tool, c.origin, c.size));
        EditableShapeAnnotationView view(h.input());
        gesture(view, corner(c.corner), {c.drag}, {c.shift, false, false});
        EXPECT_EQ(QRectF(h.item.origin, h.item.size), c.expected)
            << int(c.tool) << " " << c.drag.x() << "," << c.drag.y();
        // One undo value, none when the drag changed nothing.
        EXPECT_EQ(h.undo.size(), c.expected == QRectF(c.origin, c.size) ? 0 : 1);
        EXPECT_TRUE(h.guides.last().isEmpty()); // a corner drag ends with an empty list
    }
}

TEST(ShapeGestures, SizeHandleGrowsASquareWithinTheCanvasAndNeverBelowTen) {
    struct Case {
        QPointF origin;
        QPointF drag;
        QSizeF expected;
    } cases[] = {
        {{700, 10}, {100, 0}, {100, 100}},
        {{100, 100}, {-200, 0}, {10, 10}},
        {{805, 10}, {30, 0}, {64, 64}}, // beyond the edge: not negative
        {{805, 10}, {-100, 0}, {10, 10}},
    };
    for (const Case& c : cases) {
        Harness h(shape(Tool::stamp, c.origin, {64, 64}));
        EditableShapeAnnotationView view(h.input());
        gesture(view, {ItemHit::Part::size, CanvasRectCorner::bottomTrailing}, {c.drag});
        EXPECT_EQ(h.item.size, c.expected) << c.origin.x() << " " << c.drag.x();
        EXPECT_EQ(h.item.origin, c.origin);
    }
}

TEST(ShapeGestures, ThresholdsClicksAndOneUndoPerGesture) {
    Harness h(shape(Tool::rectangle, {50, 40}, {100, 60}));
    EditableShapeAnnotationView view(h.input(false));
    gesture(view, kBody, {{0.5, 0}});
    EXPECT_EQ(h.item.origin, QPointF(50, 40));
    EXPECT_EQ(h.selects, 1); // a click
    EXPECT_TRUE(h.undo.isEmpty());
    gesture(view, kBody, {{1, 0}, {5, 5}, {20, 3}});
    EXPECT_EQ(h.item.origin, QPointF(70, 43));
    ASSERT_EQ(h.undo.size(), 1);
    EXPECT_EQ(h.undo.first().origin, QPointF(50, 40));
    gesture(view, kBody, {{30, 0}, {0, 0}}); // back to the start: nothing recorded
    EXPECT_EQ(h.undo.size(), 1);
    view.setSelected(true);
    gesture(view, corner(CanvasRectCorner::bottomTrailing), {{9, 0}});
    EXPECT_EQ(h.item.size, QSizeF(100, 60));
    gesture(view, corner(CanvasRectCorner::bottomTrailing), {{10, 0}});
    EXPECT_EQ(h.item.size, QSizeF(110, 60));
}

TEST(ShapeGestures, HitAreaReachesTenPointsBeyondAndHandlesComeFirst) {
    Harness h(shape(Tool::rectangle, {50, 40}, {100, 60}));
    EditableShapeAnnotationView unselected(h.input(false));
    EXPECT_EQ(unselected.hitTest({40.5, 30.5}), kBody);
    EXPECT_FALSE(unselected.hitTest({39, 30}));
    EditableShapeAnnotationView selected(h.input(true));
    EXPECT_EQ(selected.hitTest({150, 100}), corner(CanvasRectCorner::bottomTrailing));
    Harness marker(shape(Tool::enumeration, {50, 40}, {60, 60}));
    EditableShapeAnnotationView noHandles(marker.input(true));
    EXPECT_EQ(noHandles.hitTest({110, 100}), kBody);
}

TEST(ShapeGestures, NudgesNeedTheFocusThatFollowsSelectionOneTurnLater) {
    Harness h(shape(Tool::arrow, {50, 40}, {100, 60}));
    EditableShapeAnnotationView view(h.input(true));
    EXPECT_FALSE(view.nudge(EditableShapeAnnotationView::NudgeDirection::up, {}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isFocused());
    EXPECT_TRUE(view.nudge(EditableShapeAnnotationView::NudgeDirection::up, {true, false, false}));
    EXPECT_EQ(h.item.origin, QPointF(50, -10)); // past the top: not bounded
    EXPECT_EQ(h.item.size, QSizeF(100, 60));
    EXPECT_TRUE(view.nudge(EditableShapeAnnotationView::NudgeDirection::right, {}));
    EXPECT_EQ(h.item.origin, QPointF(60, -10));
    EXPECT_EQ(h.undo.size(), 2);
}

TEST(ShapeGestures, ANegativeSizeIsNormalisedAtTheFirstChange) {
    Harness h(shape(Tool::rectangle, {150, 100}, {-100, -60}));
    EditableShapeAnnotationView view(h.input());
    gesture(view, kBody, {{10, 0}});
    EXPECT_EQ(QRectF(h.item.origin, h.item.size), QRectF(60, 40, 100, 60));
    ASSERT_EQ(h.undo.size(), 1);
    EXPECT_EQ(h.undo.first().size, QSizeF(-100, -60));
}

TEST(ShapeGestures, ControlBypassesSnappingAndEveryStepReportsItsGuides) {
    Harness h(shape(Tool::rectangle, {50, 40}, {100, 60}));
    AnnotationItemView in = h.input();
    in.snappingEnabled = true;
    in.canvasGuides = {
        {QStringLiteral("center.x"), CanvasSnapLine::Axis::x, 400, CanvasSnapLine::Kind::center}};
    EditableShapeAnnotationView view(in);
    gesture(view, kBody, {{298, 0}});
    EXPECT_EQ(h.item.origin.x(), 350);
    ASSERT_EQ(h.guides.size(), 2);
    EXPECT_EQ(h.guides.first().size(), 1);
    h.guides.clear();
    gesture(view, kBody, {{1, 0}, {2, 0}}, {false, true, false});
    EXPECT_EQ(h.item.origin.x(), 352);
    EXPECT_EQ(h.guides, (QList<QList<CanvasSnapLine>>{{}, {}, {}}));
}

TEST(ArrowGestures, ShiftLocksTheAxisChosenPastFivePoints) {
    struct Case {
        QPointF drag;
        bool shift;
        QPointF tail;
    } cases[] = {
        {{60, -5}, true, {360, 320}},  // mostly sideways: the tip's y
        {{-5, 60}, true, {400, 360}},  // mostly down: the tip's x
        {{30, 30}, true, {330, 320}},  // a tie is horizontal
        {{60, -5}, false, {360, 295}}, // free without Shift
    };
    for (const Case& c : cases) {
        Harness h(shape(Tool::arrow, {300, 300}, {100, 20}));
        EditableShapeAnnotationView view(h.input());
        gesture(view, {ItemHit::Part::tail, CanvasRectCorner::topLeading}, {c.drag},
                {c.shift, false, false});
        EXPECT_EQ(h.item.origin, c.tail) << c.drag.x() << "," << c.drag.y();
        EXPECT_EQ(h.item.origin + QPointF(h.item.size.width(), h.item.size.height()),
                  QPointF(400, 320)); // the tip stays
    }
}

TEST(ArrowGestures, TheMiddleHandleBendsAndStraightensWithinHalfAHandle) {
    for (double scale : {1.0, 2.0}) {
        const ScopedBackingScale pinned(scale);
        Harness h(shape(Tool::arrow, {100, 100}, {200, 0}));
        EditableShapeAnnotationView view(h.input());
        gesture(view, {ItemHit::Part::middle, CanvasRectCorner::topLeading}, {{0, 50}});
        EXPECT_NEAR(h.item.arrowCurvePerpendicular, 0.5, 1e-9);
        EXPECT_EQ(h.undo.size(), 1);
        // From the bend back to within 11 × s of the chord's midpoint.
        gesture(view, {ItemHit::Part::middle, CanvasRectCorner::topLeading},
                {{0, -50 + 10.9 * scale}});
        EXPECT_EQ(h.item.arrowCurveAlong, 0);
        EXPECT_EQ(h.item.arrowCurvePerpendicular, 0);
        EXPECT_EQ(h.undo.size(), 2);
    }
}

TEST(ArrowGestures, ATapSelectsOnlyAnUnselectedArrowAndTheBodyMovesBothEnds) {
    Harness h(shape(Tool::arrow, {100, 100}, {200, 0}));
    EditableShapeAnnotationView unselected(h.input(false));
    EXPECT_EQ(unselected.hitTest({200, 115}), kBody); // within the 40-point band
    EXPECT_FALSE(unselected.hitTest({200, 125}));
    gesture(unselected, kBody, {});
    EXPECT_EQ(h.selects, 1);
    EditableShapeAnnotationView selected(h.input(true));
    gesture(selected, kBody, {});
    EXPECT_EQ(h.selects, 1);
    gesture(selected, kBody, {{5, 7}});
    EXPECT_EQ(h.item.origin, QPointF(105, 107));
    EXPECT_EQ(h.item.size, QSizeF(200, 0));
}

TEST(PenGestures, BandsAtScaleTwoAndMovesAfterTenPoints) {
    const ScopedBackingScale pinned(2);
    ShapeAnnotation pen = shape(Tool::pen, {}, {});
    pen.lineWidth = 3;
    pen.penPoints = QList<QPointF>{{100, 100}, {300, 100}};
    Harness h(pen);
    EditablePenAnnotationView view(h.input(false));
    EXPECT_TRUE(view.hitTest({200, 125}));
    EXPECT_FALSE(view.hitTest({200, 127}));
    h.item.shape = Tool::marker;
    EXPECT_TRUE(view.hitTest({200, 145}));
    EXPECT_FALSE(view.hitTest({200, 147}));
    gesture(view, kBody, {{9, 0}});
    EXPECT_EQ(h.item.penPoints->first(), QPointF(100, 100));
    EXPECT_EQ(h.selects, 1);
    gesture(view, kBody, {{10, 0}, {12, 4}});
    EXPECT_EQ(h.item.penPoints, (QList<QPointF>{{112, 104}, {312, 104}}));
    EXPECT_EQ(h.selects, 2); // the unselected stroke is selected at the drag's first change
    EXPECT_EQ(h.undo.size(), 1);
    h.item.penPoints = QList<QPointF>{{1, 1}};
    EXPECT_FALSE(view.hitTest({1, 1})); // one point: nothing to hit
}

TEST(TextGestures, CornerResizesStopAtFiftyByThirtyAndTurnTrackingOff) {
    ShapeAnnotation text = shape(Tool::text, {400, 100}, {120, 60});
    Harness h(text);
    EditableTextAnnotationView view(h.input());
    gesture(view, corner(CanvasRectCorner::bottomTrailing), {{-300, -300}});
    EXPECT_EQ(QRectF(h.item.origin, h.item.size), QRectF(400, 100, 50, 30));
    EXPECT_FALSE(h.item.textFrameTracksContent);
    ASSERT_EQ(h.undo.size(), 1);
    EXPECT_TRUE(h.undo.first().textFrameTracksContent); // undo brings tracking back
    h.item.textFrameTracksContent = true;
    gesture(view, corner(CanvasRectCorner::topLeading), {{20, 0}, {0, 0}});
    EXPECT_TRUE(h.item.textFrameTracksContent); // unchanged: no undo, tracking stays
    EXPECT_EQ(h.undo.size(), 1);
    gesture(view, corner(CanvasRectCorner::topLeading), {{-1000, -1000}});
    EXPECT_EQ(QRectF(h.item.origin, h.item.size), QRectF(0, 0, 450, 130));
}

TEST(TextGestures, ClicksDoubleClicksAndNoMoveWhileEditing) {
    Harness h(shape(Tool::text, {100, 100}, {120, 60}));
    int begins = 0;
    AnnotationItemView in = h.input(false);
    in.onBeginEditing = [&] { ++begins; };
    EditableTextAnnotationView unselected(in);
    unselected.doubleClick();
    EXPECT_EQ(h.selects, 1);
    EXPECT_EQ(begins, 0);
    in.isSelected = true;
    in.isEditingText = true;
    EditableTextAnnotationView editing(in);
    editing.doubleClick();
    EXPECT_EQ(begins, 1);
    gesture(editing, kBody, {{30, 30}});
    EXPECT_EQ(h.item.origin, QPointF(100, 100));
    EXPECT_EQ(editing.cursorFor(kBody), Qt::IBeamCursor);
}

TEST(TextViews, ShadowMappingAndLayoutSignature) {
    EXPECT_EQ(EditableTextAnnotationView::textShadowRadius(0), 0);
    EXPECT_EQ(EditableTextAnnotationView::textShadowRadius(1.4), 0);
    EXPECT_EQ(EditableTextAnnotationView::textShadowRadius(3), 1);
    EXPECT_EQ(EditableTextAnnotationView::textShadowRadius(10), 3);
    ShapeAnnotation a = shape(Tool::text, {}, {});
    a.textAlignment = TextAlignment::trailing;
    EXPECT_EQ(EditableTextAnnotationView::layoutSignature(a),
              QStringLiteral("Text|16.0||false|false|2"));
    ShapeAnnotation b = a;
    b.fontUnderline = true;
    b.borderColor = colors::blue;
    EXPECT_EQ(EditableTextAnnotationView::layoutSignature(b),
              EditableTextAnnotationView::layoutSignature(a));
}

TEST(TextFitting, ABoxBeyondTheRightEdgeComesBackAtLeastFiftyWide) {
    const FixedTextMeasurer measurer(QSizeF(300, 20));
    for (double left : {640.0, 700.0, 5000.0}) {
        ShapeAnnotation a = shape(Tool::text, {left, 100}, {120, 40});
        TextAnnotationPlacementMetrics::fitTextAnnotationFrame(a, true, {640, 480}, measurer);
        EXPECT_GE(a.size.width(), 50) << left;
        EXPECT_LE(a.origin.x() + a.size.width(), 640) << left;
    }
    // Inside the canvas nothing changes: the room is still measured from the left edge.
    ShapeAnnotation inside = shape(Tool::text, {500, 100}, {120, 40});
    ShapeAnnotation before = inside;
    TextAnnotationPlacementMetrics::fitTextAnnotationFrame(inside, true, {640, 480}, measurer);
    EXPECT_EQ(inside.origin.x(), 500);
    EXPECT_LE(inside.size.width(), 140);
}

TEST(LoupeReticle, SourceDragsAreClampedAndRecordOneStep) {
    ShapeAnnotation m = shape(Tool::magnify, {600, 400}, {100, 100});
    Harness h(m);
    LoupeSourceReticleView view(h.input(true), LoupeReticleRole::interaction, true);
    const double d = AnnotationCanvasMetrics::scaledHandleDiameter();
    EXPECT_TRUE(view.hitTest({650 + (10 + d) / 2 - 0.5, 450})); // the knob target, 10·b + D wide
    EXPECT_FALSE(view.hitTest({650 + 1.4 * d / 2 + 1, 450}));
    gesture(view, {ItemHit::Part::source, CanvasRectCorner::topLeading}, {{1.5, 0}});
    EXPECT_FALSE(h.item.loupeSource); // under 2 points
    gesture(view, {ItemHit::Part::source, CanvasRectCorner::topLeading}, {{1000, -1000}});
    EXPECT_EQ(h.item.loupeSource, QPointF(800, 0));
    EXPECT_EQ(h.undo.size(), 1);
    LoupeSourceReticleView underlay(h.input(true), LoupeReticleRole::underlay, false);
    EXPECT_FALSE(underlay.hitTest(*h.item.loupeSource));
    LoupeSourceReticleView notSelected(h.input(false), LoupeReticleRole::interaction, true);
    h.item.loupeSource.reset();
    EXPECT_FALSE(notSelected.hitTest({650, 450})); // inside and unselected: no target
}

TEST(LoupeReticle, DetachmentAndTheLeaderGap) {
    ShapeAnnotation m = shape(Tool::magnify, {0, 0}, {100, 100});
    m.magnification = 2;
    m.loupeSource = QPointF(100, 50); // on the inscribed circle
    EXPECT_FALSE(LoupeSourceReticleView::geometry(m).detached);
    m.loupeSource = QPointF(101, 50); // the ring overlaps the ellipse along the line
    EXPECT_TRUE(LoupeSourceReticleView::geometry(m).detached);
    EXPECT_FALSE(LoupeSourceReticleView::geometry(m).leader);
    m.loupeSource = QPointF(200, 50);
    const auto g = LoupeSourceReticleView::geometry(m);
    ASSERT_TRUE(g.leader);
    EXPECT_NEAR(g.leader->from.x(), 100, 1e-9);
    EXPECT_NEAR(g.leader->to.x(), 175, 1e-9);
    const QPainterPath cross = LoupeCrosshair{}.path(QRectF(0, 0, 0, 10));
    EXPECT_EQ(cross.boundingRect(), QRectF(0, 0, 0, 10)); // the vertical segment spans it
}

TEST(HoverCursors, EachPartShowsItsCursorThroughTheStackAndLeavingClearsIt) {
    AnnotationCursorManager& cursors = AnnotationCursorManager::shared();
    struct Case {
        Tool tool;
        bool selected;
        bool editing;
        QPointF at;
        Qt::CursorShape cursor;
    };
    // A 100 × 60 frame at 50,40; the arrow runs from 300,300 to 400,320.
    const Case cases[] = {
        {Tool::rectangle, false, false, {100, 70}, Qt::PointingHandCursor},
        {Tool::rectangle, true, false, {100, 70}, Qt::OpenHandCursor},
        {Tool::rectangle, true, false, {50, 40}, Qt::SizeFDiagCursor},
        {Tool::rectangle, true, false, {150, 40}, Qt::SizeBDiagCursor},
        {Tool::rectangle, true, false, {50, 100}, Qt::SizeBDiagCursor},
        {Tool::rectangle, true, false, {150, 100}, Qt::SizeFDiagCursor},
        {Tool::stamp, true, false, {150, 100}, Qt::SizeFDiagCursor},
        {Tool::arrow, true, false, {300, 300}, Qt::CrossCursor},
        {Tool::arrow, true, false, {400, 320}, Qt::CrossCursor},
        {Tool::arrow, false, false, {350, 310}, Qt::PointingHandCursor},
        {Tool::text, true, false, {100, 70}, Qt::OpenHandCursor},
        {Tool::text, true, true, {100, 70}, Qt::IBeamCursor},
        {Tool::text, true, true, {150, 100}, Qt::SizeFDiagCursor},
    };
    for (const Case& c : cases) {
        const bool arrow = c.tool == Tool::arrow;
        Harness h(shape(c.tool, arrow ? QPointF(300, 300) : QPointF(50, 40),
                        arrow ? QSizeF(100, 20) : QSizeF(100, 60)));
        AnnotationItemView in = h.input(c.selected);
        in.isEditingText = c.editing;
        const auto view = makeItemController(in);
        view->hover(c.at);
        ASSERT_EQ(cursors.stack().size(), 1) << static_cast<int>(c.tool);
        EXPECT_EQ(cursors.topCursor(), c.cursor)
            << static_cast<int>(c.tool) << " at " << c.at.x() << "," << c.at.y();
        EXPECT_EQ(cursors.stack().first().priority, 0);
        view->hover(c.at + QPointF(0.5, 0)); // a move over the same part pushes nothing more
        EXPECT_EQ(cursors.stack().size(), 1);
        view->hover(QPointF(700, 550)); // off the item
        EXPECT_TRUE(cursors.stack().isEmpty());
        view->hover(c.at);
        view->hover(std::nullopt); // the pointer left the canvas
        EXPECT_TRUE(cursors.stack().isEmpty());
    }
    // From the body to a corner: one entry, the corner's.
    Harness h(shape(Tool::rectangle, {50, 40}, {100, 60}));
    EditableShapeAnnotationView view(h.input());
    view.hover(QPointF(100, 70));
    view.hover(QPointF(150, 100));
    ASSERT_EQ(cursors.stack().size(), 1);
    EXPECT_EQ(cursors.topCursor(), Qt::SizeFDiagCursor);
    view.hover(std::nullopt);
}
