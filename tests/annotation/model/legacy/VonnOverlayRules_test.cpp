// The overlay view's rules: when a drag counts, what creating, resizing, moving and deleting do
// to the rectangles, the selection with modifiers and the arrow keys, and the effect records.
#include "annotation/model/legacy/VonnOverlayRules.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

// A data source and delegate keeping the rectangles as the window does.
struct Host : VonnOverlayDataSource, VonnOverlayDelegate {
    QList<QRectF> rects;
    VonnOverlayRules rules;
    int selectionChanges = 0;
    QStringList events;

    explicit Host(QSizeF image = {400, 300}) {
        rules.setImageSize(image);
        rules.setDataSource(this);
        rules.setDelegate(this);
        rules.enableOverlay();
        rules.setState(VonnOverlayRules::create);
    }
    int numberOfOverlaysInOverlayView() const override { return int(rects.size()); }
    QRectF overlayObjectAtIndex(int i) const override { return rects.value(i); }
    void overlayViewDidCreateOverlay(const QRectF& r) override {
        events << QStringLiteral("create ") + overlayRectString(r);
        rects << r;
        rules.reloadData();
    }
    void overlayViewDidModifyOverlay(const QRectF& o, const QRectF& r) override {
        events << QStringLiteral("modify ") + overlayRectString(r);
        rects.removeAll(o);
        rects << r;
        rules.reloadData();
    }
    void overlayViewDidDeleteOverlay(const QRectF& o) override {
        events << QStringLiteral("delete ") + overlayRectString(o);
        rects.removeAll(o);
        rules.reloadData();
    }
    void overlaySelectionDidChange() override { ++selectionChanges; }

    VonnOverlayRules::Release drag(QPointF from, QPointF to, int steps = 10, int mods = 0) {
        rules.mouseDown(from);
        for (int i = 1; i <= steps; ++i)
            rules.mouseDragged(from + (to - from) * (double(i) / steps));
        return rules.mouseUp(to, mods);
    }
    VonnOverlayRules::Release click(QPointF at, int mods = 0) {
        rules.mouseDown(at);
        return rules.mouseUp(at, mods);
    }
};

using R = VonnOverlayRules::Release;

} // namespace

TEST(VonnOverlayRules, RectangleStringFormIsThePlatformOne) {
    EXPECT_EQ(overlayRectString(QRectF(10, 20, 30, 40)), QStringLiteral("{{10, 20}, {30, 40}}"));
    EXPECT_EQ(overlayRectString(QRectF(0.5, -2, 1e6, 0.1)),
              QStringLiteral("{{0.5, -2}, {1e+06, 0.1}}"));
}

TEST(VonnOverlayRules, RandomNamesUseOnlyLettersAndDigits) {
    const QString a = VonnOverlayRules::genRandStringLength(24);
    EXPECT_EQ(a.size(), 24);
    for (QChar c : a)
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9'));
    EXPECT_NE(a, VonnOverlayRules::genRandStringLength(24));
}

TEST(VonnOverlayRules, CreateKeepsOnlyRectanglesWithASideOfTen) {
    struct Case {
        QPointF from, to;
        R outcome;
        int created;
    } cases[] = {
        {{10, 10}, {19, 40}, R::created, 1},    // 9 × 30
        {{10, 10}, {19, 19}, R::dropped, 0},    // 9 × 9
        {{10, 10}, {20, 12}, R::created, 1},    // 10 × 2
        {{50, 50}, {50.16, 50}, R::dropped, 0}, // a drag, too small to keep
        {{50, 50}, {50.1, 50}, R::passed, 0},   // a click
    };
    for (const Case& c : cases) {
        Host h;
        EXPECT_EQ(h.drag(c.from, c.to), c.outcome) << c.to.x();
        EXPECT_EQ(h.rects.size(), c.created) << c.to.x();
    }
}

TEST(VonnOverlayRules, TheDelegateGetsTheRectangleItselfWithTheCurrentEffect) {
    Host h;
    h.rules.blurTool = 1;
    h.drag({30, 20}, {10, 60}); // drawn up and to the left
    ASSERT_EQ(h.events, QStringList{QStringLiteral("create {{10, 20}, {20, 40}}")});
    EXPECT_EQ(h.rules.toolForRect(h.rects.first()), 1);
    h.rules.blurTool = 0;
    h.drag({100, 100}, {150, 150});
    EXPECT_EQ(h.rules.toolForRect(h.rects.at(0)), 1);
    EXPECT_EQ(h.rules.toolForRect(h.rects.at(1)), 0);
}

TEST(VonnOverlayRules, ValidityFollowsTheImageBoundsAndOverlapping) {
    Host h;
    h.rects = {QRectF(100, 100, 50, 50)};
    h.rules.reloadData();
    struct Case {
        QRectF rect;
        bool overlapOff, overlapOn;
    } cases[] = {
        {{350, 0, 50, 50}, true, true},   // touching the right edge
        {{351, 0, 50, 50}, false, false}, // one unit past it
        {{0, 250, 10, 50}, true, true},   // touching the top
        {{-1, 0, 10, 10}, false, false},
        {{120, 120, 50, 50}, false, true}, // over the other rectangle
        {{150, 100, 20, 20}, true, true},  // beside it, edges touching
    };
    for (const Case& c : cases) {
        h.rules.allowsOverlappingOverlays = false;
        EXPECT_EQ(h.rules.rectIsValid(c.rect, -1), c.overlapOff)
            << overlayRectString(c.rect).toStdString();
        h.rules.allowsOverlappingOverlays = true;
        EXPECT_EQ(h.rules.rectIsValid(c.rect, -1), c.overlapOn)
            << overlayRectString(c.rect).toStdString();
    }
}

TEST(VonnOverlayRules, ARectangleMovedIntoAnotherStopsAtItsLastFreeFrame) {
    Host h;
    h.rects = {QRectF(10, 10, 40, 40), QRectF(100, 10, 40, 40)};
    h.rules.allowsOverlappingOverlays = false;
    h.rules.setState(VonnOverlayRules::modify);
    h.rules.reloadData();
    // Grab the first by its centre and push it 100 to the right, in steps of 10.
    EXPECT_EQ(h.drag({30, 30}, {130, 30}), R::modified);
    ASSERT_EQ(h.rects.size(), 2);
    EXPECT_EQ(h.rects.last(), QRectF(60, 10, 40, 40));
}

TEST(VonnOverlayRules, ACornerDraggedPastTheOppositeOneKeepsBothSidesAtTen) {
    struct Case {
        QPointF grab, to;
    } cases[] = {
        {{150, 150}, {20, 20}},   // upper right past the lower left
        {{100, 100}, {200, 200}}, // lower left past the upper right
        {{100, 150}, {160, 90}},  // upper left past the lower right
        {{150, 100}, {130, 100}}, // lower right just short of ten
    };
    for (const Case& c : cases) {
        Host h;
        h.rects = {QRectF(100, 100, 50, 50)};
        h.rules.setState(VonnOverlayRules::modify);
        h.rules.reloadData();
        h.drag(c.grab, c.to, 40);
        ASSERT_EQ(h.rects.size(), 1);
        const QRectF r = h.rects.first();
        EXPECT_GE(r.width(), 10) << overlayRectString(r).toStdString();
        EXPECT_GE(r.height(), 10) << overlayRectString(r).toStdString();
        EXPECT_TRUE(QRectF(0, 0, 400, 300).contains(r));
    }
}

TEST(VonnOverlayRules, ACornerIsFoundWithinThreeHandleWidths) {
    VonnOverlayRules rules;
    rules.setOverlayBorderWidth(3); // handles of 6: radius 18
    const QRectF f(100, 100, 100, 100);
    EXPECT_EQ(rules.cornerOfFrame(f, {200, 200}), 0);
    EXPECT_EQ(rules.cornerOfFrame(f, {100, 218}), 1);
    EXPECT_EQ(rules.cornerOfFrame(f, {218, 100}), 2);
    EXPECT_EQ(rules.cornerOfFrame(f, {90, 90}), 3);
    EXPECT_EQ(rules.cornerOfFrame(f, {100, 219}), -1);
    EXPECT_EQ(rules.cornerOfFrame(f, {150, 150}), -1);
    EXPECT_DOUBLE_EQ(rules.handleOffset(), 2.5);
}

TEST(VonnOverlayRules, ClicksDeleteInCreateAndDeleteStatesOnly) {
    Host h;
    h.rects = {QRectF(10, 10, 50, 50)};
    h.rules.reloadData();
    EXPECT_EQ(h.click({30, 30}), R::deleted);
    EXPECT_TRUE(h.rects.isEmpty());

    h.rects = {QRectF(10, 10, 50, 50)};
    h.rules.reloadData();
    h.rules.allowsDeletingOverlays = false;
    EXPECT_EQ(h.click({30, 30}), R::passed);
    EXPECT_EQ(h.rects.size(), 1);
    EXPECT_FALSE(h.rules.setState(VonnOverlayRules::remove));
    EXPECT_EQ(h.rules.state(), VonnOverlayRules::create);

    h.rules.allowsDeletingOverlays = true;
    ASSERT_TRUE(h.rules.setState(VonnOverlayRules::remove));
    EXPECT_EQ(h.click({100, 100}), R::passed); // on no rectangle
    EXPECT_EQ(h.click({59, 59}), R::deleted);
    EXPECT_TRUE(h.rects.isEmpty());
}

TEST(VonnOverlayRules, SelectionByClickAndModifiers) {
    Host h;
    h.rects = {QRectF(10, 10, 20, 20), QRectF(50, 10, 20, 20)};
    h.rules.setState(VonnOverlayRules::select);
    h.rules.reloadData();
    EXPECT_EQ(h.click({15, 15}), R::selected);
    EXPECT_EQ(h.rules.selectedOverlayIndexes(), (QList<int>{0}));
    EXPECT_EQ(h.click({55, 15}, VonnOverlayRules::shift), R::selected);
    EXPECT_EQ(h.rules.selectedOverlayIndexes(), (QList<int>{0, 1}));
    EXPECT_EQ(h.click({15, 15}, VonnOverlayRules::control), R::selected);
    EXPECT_EQ(h.rules.selectedOverlayIndexes(), (QList<int>{1}));
    EXPECT_EQ(h.click({55, 15}), R::click); // already selected: unchanged
    EXPECT_EQ(h.selectionChanges, 3);
    EXPECT_EQ(h.rules.clickedOverlay(), 1);

    // One at a time and never none.
    h.rules.allowsMultipleOverlaySelection = false;
    h.rules.allowsEmptyOverlaySelection = false;
    EXPECT_EQ(h.click({15, 15}, VonnOverlayRules::shift), R::selected);
    EXPECT_EQ(h.rules.selectedOverlayIndexes(), (QList<int>{0}));
    EXPECT_EQ(h.click({15, 15}, VonnOverlayRules::shift), R::click);
    EXPECT_EQ(h.rules.selectedOverlayIndexes(), (QList<int>{0}));
}

TEST(VonnOverlayRules, WithoutEmptySelectionTheLastRectangleIsSelectedOnLoad) {
    Host h;
    h.rules.allowsEmptyOverlaySelection = false;
    h.rects = {QRectF(10, 10, 20, 20), QRectF(50, 10, 20, 20)};
    h.rules.reloadData();
    EXPECT_EQ(h.rules.selectedOverlayIndex(), 1);
    EXPECT_EQ(h.selectionChanges, 0);
}

TEST(VonnOverlayRules, ArrowKeysWalkToTheNearestRectangleThatWay) {
    Host h;
    // Centres: (20, 100) selected; (60, 100) and (20, 140) at equal distance; (120, 100).
    h.rects = {QRectF(10, 90, 20, 20), QRectF(110, 90, 20, 20), QRectF(50, 90, 20, 20),
               QRectF(10, 130, 20, 20)};
    h.rules.reloadData();
    h.rules.selectOverlayIndexes({0}, false);
    using K = VonnOverlayRules::Key;
    EXPECT_FALSE(h.rules.keyUp(K::left)); // nothing to the left
    EXPECT_EQ(h.rules.selectedOverlayIndex(), 0);
    EXPECT_TRUE(h.rules.keyUp(K::right));
    EXPECT_EQ(h.rules.selectedOverlayIndex(), 2); // the nearer, not the first
    EXPECT_TRUE(h.rules.keyUp(K::left));
    EXPECT_EQ(h.rules.selectedOverlayIndex(), 0);
    EXPECT_TRUE(h.rules.keyUp(K::up));
    EXPECT_EQ(h.rules.selectedOverlayIndex(), 3);

    Host tie;
    tie.rects = {QRectF(40, 40, 20, 20), QRectF(0, 80, 20, 20), QRectF(80, 80, 20, 20)};
    tie.rules.reloadData();
    tie.rules.selectOverlayIndexes({0}, false);
    EXPECT_TRUE(tie.rules.keyUp(K::up)); // two at equal distance: the first in order
    EXPECT_EQ(tie.rules.selectedOverlayIndex(), 1);
}

TEST(VonnOverlayRules, CursorsByStateAndCorner) {
    Host h;
    h.rects = {QRectF(100, 100, 100, 100)};
    h.rules.reloadData();
    using C = VonnOverlayRules::Cursor;
    EXPECT_EQ(h.rules.cursorAt({150, 150}), C::crosshair);
    h.rules.setState(VonnOverlayRules::modify);
    struct Case {
        QPointF at;
        C cursor;
    } cases[] = {{{199, 199}, C::northEastSouthWest}, {{100, 100}, C::northEastSouthWest},
                 {{101, 199}, C::northWestSouthEast}, {{199, 101}, C::northWestSouthEast},
                 {{150, 150}, C::openHand},           {{10, 10}, C::arrow}};
    for (const Case& c : cases)
        EXPECT_EQ(h.rules.cursorAt(c.at), c.cursor) << c.at.x() << "," << c.at.y();
    h.rules.disableOverlay();
    EXPECT_EQ(h.rules.state(), VonnOverlayRules::select);
    EXPECT_EQ(h.rules.cursorAt({150, 150}), C::arrow);
}

TEST(VonnOverlayRules, PointerModeStartsTheDragOutAtThePress) {
    Host h;
    h.rules.isCursorMode = true;
    EXPECT_TRUE(h.rules.mouseDown({10, 10}));
    EXPECT_FALSE(h.rules.abortDrag());
    h.rules.mouseUp({10, 10});
    EXPECT_TRUE(h.rules.abortDrag());
}
