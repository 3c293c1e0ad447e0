// Snapping of moved items (with their latches) and of dragged points.
#include "annotation/canvas/AnnotationSnapping.h"

#include <gtest/gtest.h>

using namespace sv;
using S = AnnotationSnapping;

namespace {

const QSizeF kCanvas(1000, 800);
const QUuid kPeer = QUuid::fromString(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
const QUuid kSelf = QUuid::createUuid();

CanvasSnapLine guide(const char* id, CanvasSnapLine::Axis axis, double v,
                     CanvasSnapLine::Kind kind = CanvasSnapLine::Kind::center) {
    return {QString::fromLatin1(id), axis, v, kind};
}

const CanvasSnapLine kCentreX = guide("center.x", CanvasSnapLine::Axis::x, 500);
const CanvasSnapLine kCentreY = guide("center.y", CanvasSnapLine::Axis::y, 400);

// One move through its proposed origins, latches carried from one to the next.
struct Move {
    QSizeF size{50, 50};
    double outset = 0;
    std::optional<QUuid> excluding{};
    QList<AnnotationSnapTarget> targets{{kPeer, {0, 0, 100, 100}}};
    QList<CanvasSnapLine> guides{};
    QSizeF canvas = kCanvas;
    double scale = 1;
    std::optional<MoveSnapLatch> latchX{}, latchY{};

    S::SnapResult to(QPointF origin, bool enabled = true) {
        return S::snapMovingRect(origin, size, outset, excluding, targets, guides, canvas, scale,
                                 enabled, latchX, latchY);
    }
};

} // namespace

TEST(AnnotationSnapping, AMoveCapturesHoldsAndReleasesThroughItsLatch) {
    Move m;
    struct Step {
        QPointF origin;
        double x;
        bool latched;
    };
    const Step steps[] = {
        {{107, 20}, 100, true},        // 7 from the peer's right edge: captured
        {{110.5, 20}, 100, true},      // held within 1.5 × 7
        {{110.51, 20}, 110.51, false}, // released; 10.51 is beyond a fresh capture
        {{107.01, 20}, 107.01, false}, // 7.01: not captured
        {{104, 20}, 100, true},
    };
    for (const Step& s : steps) {
        const S::SnapResult r = m.to(s.origin);
        EXPECT_EQ(r.point, QPointF(s.x, 20)) << s.origin.x();
        EXPECT_TRUE(r.activeGuides.isEmpty()); // peers show no guide
        EXPECT_EQ(m.latchX.has_value(), s.latched) << s.origin.x();
        EXPECT_FALSE(m.latchY);
    }
    ASSERT_TRUE(m.latchX);
    EXPECT_EQ(m.latchX->key, QStringLiteral("peer:1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    EXPECT_EQ(m.latchX->snappedOrigin, 100);
    EXPECT_EQ(m.latchX->release, 10.5);
    // Switching snapping off drops both latches and leaves the origin alone.
    EXPECT_EQ(m.to({104, 20}, false).point, QPointF(104, 20));
    EXPECT_FALSE(m.latchX);
}

TEST(AnnotationSnapping, MoveCandidatesTolerancesAndTies) {
    using Axis = CanvasSnapLine::Axis;
    struct Case {
        const char* what;
        Move move;
        QPointF origin;
        QPointF expected;
        QString keyX, keyY; // empty: no latch
        QStringList guides;
    };
    Move withCentres;
    withCentres.targets.clear();
    withCentres.guides = {kCentreX, kCentreY};
    Move tie; // the peer's right edge and a centre guide both 3 away
    tie.guides = {guide("g.x", Axis::x, 100)};
    Move edgeGuide; // an original-edge guide takes the peer tolerance, 7
    edgeGuide.targets.clear();
    edgeGuide.guides = {guide("edge.x", Axis::x, 300, CanvasSnapLine::Kind::originalEdge)};
    Move centreFar = edgeGuide; // a centre guide 6 away is beyond its 5
    centreFar.guides = {guide("c.x", Axis::x, 300)};
    Move far; // a peer far below: no sideways snap to it
    far.targets = {{kPeer, {0, 500, 100, 100}}};
    Move zoomed; // zoom 2 halves the tolerances
    zoomed.scale = 2;
    Move unzoomed; // zoom 0: every nearest candidate snaps
    unzoomed.scale = 0;
    unzoomed.targets.clear();
    Move own; // the moving item's own rectangle is a target unless excluded
    own.targets = {{kSelf, {300, 300, 50, 50}}};
    Move excluded = own;
    excluded.excluding = kSelf;
    Move noWidth; // a canvas without width has no edges on x
    noWidth.targets.clear();
    noWidth.canvas = QSizeF(0, 800);
    Move grown; // the outset grows the moved rectangle
    grown.outset = 4;
    const Case cases[] = {
        {"centre guides",
         withCentres,
         {472, 377},
         {475, 375},
         "guide:center.x",
         "guide:center.y",
         {"center.x", "center.y"}},
        {"peer over guide at equal distance",
         tie,
         {103, 20},
         {100, 20},
         "peer:" + kPeer.toString(QUuid::WithoutBraces).toUpper(),
         "",
         {}},
        {"original-edge guide within 7",
         edgeGuide,
         {307, 600},
         {300, 600},
         "guide:edge.x",
         "",
         {"edge.x"}},
        {"centre guide beyond 5", centreFar, {306, 600}, {306, 600}, "", "", {}},
        {"canvas left and top",
         Move{.targets = {}},
         {6, 5},
         {0, 0},
         "canvas:left",
         "canvas:top",
         {}},
        {"canvas right and bottom",
         Move{.targets = {}},
         {947, 744},
         {950, 750},
         "canvas:right",
         "canvas:bottom",
         {}},
        {"gap filter", far, {104, 20}, {104, 20}, "", "", {}},
        {"aligned within 0.0001", Move{}, {100.00005, 20}, {100.00005, 20}, "", "", {}},
        {"zoom 2: 3.5 captures", zoomed, {103.5, 20}, {100, 20}, "peer", "", {}},
        {"zoom 2: 3.6 does not", zoomed, {103.6, 20}, {103.6, 20}, "", "", {}},
        {"zoom 0: the nearest snaps",
         unzoomed,
         {300, 200},
         {0, 0},
         "canvas:left",
         "canvas:top",
         {}},
        {"own rectangle without exclusion", own, {303, 303}, {300, 300}, "peer", "peer", {}},
        {"own rectangle excluded", excluded, {303, 303}, {303, 303}, "", "", {}},
        {"no canvas width", noWidth, {3, 3}, {3, 0}, "", "canvas:top", {}},
        {"outset", grown, {111, 20}, {104, 20}, "peer", "", {}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const S::SnapResult r = c.move.to(c.origin);
        EXPECT_DOUBLE_EQ(r.point.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(r.point.y(), c.expected.y());
        QStringList ids;
        for (const CanvasSnapLine& g : r.activeGuides)
            ids << g.id;
        EXPECT_EQ(ids, c.guides);
        const auto key = [](const std::optional<MoveSnapLatch>& l) {
            return l ? l->key : QString();
        };
        EXPECT_EQ(key(c.move.latchX).left(c.keyX.size()).toStdString(), c.keyX.toStdString());
        EXPECT_EQ(key(c.move.latchY).left(c.keyY.size()).toStdString(), c.keyY.toStdString());
        EXPECT_EQ(c.move.latchX.has_value(), !c.keyX.isEmpty());
        EXPECT_EQ(c.move.latchY.has_value(), !c.keyY.isEmpty());
    }
}

TEST(AnnotationSnapping, AHeldGuideKeepsShowing) {
    Move m;
    m.targets.clear();
    m.guides = {kCentreX};
    // Entered at 3 from the centre line (tolerance 5): held up to 7.5 away.
    EXPECT_EQ(m.to({472, 300}).point.x(), 475);
    const S::SnapResult held = m.to({482.5, 300});
    EXPECT_EQ(held.point.x(), 475);
    ASSERT_EQ(held.activeGuides.size(), 1);
    EXPECT_EQ(held.activeGuides.first(), kCentreX);
    EXPECT_EQ(m.latchX->release, 7.5);
    EXPECT_EQ(m.to({482.51, 300}).activeGuides.size(), 0);
}

TEST(AnnotationSnapping, DraggedPoints) {
    using Axis = CanvasSnapLine::Axis;
    const QList<AnnotationSnapTarget> peer{{kPeer, {110, 0, 50, 50}}};
    struct Case {
        const char* what;
        QPointF point;
        std::optional<QPointF> anchor;
        std::optional<QRectF> item;
        double outset;
        QList<AnnotationSnapTarget> targets;
        QList<CanvasSnapLine> guides;
        double scale;
        QPointF expected;
        QStringList activeGuides;
    };
    const Case cases[] = {
        // An arrow end: no rectangle, no gap filter, the bare edges.
        {"arrow end", {163, 500}, std::nullopt, std::nullopt, 0, peer, {}, 1, {160, 500}, {}},
        // A resize handle moving right: the item's visible edge (point + 2) meets the peer.
        {"directional, away",
         {105, 50},
         QPointF(0, 0),
         QRectF(0, 0, 105, 50),
         2,
         peer,
         {},
         1,
         {108, 48},
         {}},
        // Moving left towards the peer's right edge: point − 2 meets it.
        {"directional, towards",
         {165, 20},
         QPointF(300, 0),
         QRectF(165, 0, 135, 20),
         2,
         peer,
         {},
         1,
         {162, 20},
         {}},
        // Without an anchor both outer edges count, grown by the outset.
        {"outset, no anchor",
         {106, 300},
         std::nullopt,
         std::nullopt,
         2,
         peer,
         {},
         1,
         {108, 300},
         {}},
        // Canvas edges reach 10, peers only 7.
        {"canvas edge at 9.5",
         {990.5, 300},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {},
         1,
         {1000, 300},
         {}},
        {"peer at 9.5", {169.5, 300}, std::nullopt, std::nullopt, 0, peer, {}, 1, {169.5, 300}, {}},
        // A guide wins only when strictly nearer.
        {"nearer guide",
         {302, 300},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {guide("g.x", Axis::x, 301)},
         1,
         {301, 300},
         {"g.x"}},
        {"edge before guide at a tie",
         {5, 300},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {guide("g.x", Axis::x, 10, CanvasSnapLine::Kind::originalEdge)},
         1,
         {0, 300},
         {}},
        {"peer before edge at a tie",
         {5, 5},
         std::nullopt,
         std::nullopt,
         0,
         {{kPeer, {10, 10, 50, 50}}},
         {},
         1,
         {10, 10},
         {}},
        {"centre guide beyond 5",
         {306, 300},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {guide("c.x", Axis::x, 300)},
         1,
         {306, 300},
         {}},
        {"original-edge guide at 9",
         {309, 300},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {guide("e.x", Axis::x, 300, CanvasSnapLine::Kind::originalEdge)},
         1,
         {300, 300},
         {"e.x"}},
        {"both axes on guides",
         {498, 397},
         std::nullopt,
         std::nullopt,
         0,
         {},
         {kCentreY, kCentreX},
         1,
         {500, 400},
         {"center.x", "center.y"}},
        // A rectangle 0.5 wide is not usable: no direction, no gap filter.
        {"thin item",
         {163, 500},
         QPointF(0, 0),
         QRectF(163, 0, 0.5, 500),
         0,
         peer,
         {},
         1,
         {160, 500},
         {}},
        // A usable rectangle far below the peer: no sideways snap.
        {"gap filter",
         {163, 500},
         QPointF(0, 400),
         QRectF(0, 400, 163, 100),
         0,
         peer,
         {},
         1,
         {163, 500},
         {}},
        {"zoom 0", {400, 300}, std::nullopt, std::nullopt, 0, peer, {}, 0, {160, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const S::SnapResult r =
            S::snapDraggedPoint(c.point, c.anchor, std::nullopt, c.targets, c.guides, c.item,
                                c.outset, kCanvas, c.scale, true);
        EXPECT_DOUBLE_EQ(r.point.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(r.point.y(), c.expected.y());
        QStringList ids;
        for (const CanvasSnapLine& g : r.activeGuides)
            ids << g.id;
        EXPECT_EQ(ids, c.activeGuides);
    }
    // Off, or the dragged item's own target excluded: the point stays.
    EXPECT_EQ(S::snapDraggedPoint({163, 500}, std::nullopt, std::nullopt, peer, {}, std::nullopt, 0,
                                  kCanvas, 1, false)
                  .point,
              QPointF(163, 500));
    EXPECT_EQ(S::snapDraggedPoint({163, 500}, std::nullopt, kPeer, peer, {}, std::nullopt, 0,
                                  kCanvas, 1, true)
                  .point,
              QPointF(163, 500));
}

TEST(AnnotationSnapping, TargetsCompareExactlyAndHashByTheirStandardRect) {
    const AnnotationSnapTarget a{kPeer, {10, 10, 20, 20}};
    AnnotationSnapTarget b = a;
    EXPECT_EQ(a, b);
    b.rect = QRectF(30, 30, -20, -20); // the same rectangle written the other way
    EXPECT_NE(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b = a;
    b.kind = AnnotationSnapTarget::Kind::ellipse;
    EXPECT_NE(a, b);
}
