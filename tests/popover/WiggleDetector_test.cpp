// The wiggle detector's engine fed recorded and synthetic polls: which trails are wiggles, the
// sample window, the reversal threshold, the latch on a fresh drag, the panel's placement and
// every way the open panel closes.
#include "popover/WiggleDetector.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QRectF kScreen(0, 0, 1600, 1000);

std::deque<WiggleSample> readTrace(const QString& name) {
    QFile file(test::sourceDir() + QStringLiteral("/tests/data/wiggle/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    std::deque<WiggleSample> out;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split(' ');
        out.push_back({f[0].toDouble(), QPointF(f[1].toDouble(), f[2].toDouble())});
    }
    return out;
}

WiggleTick poll(double t, QPointF p, bool down = true, bool files = true, qint64 count = 1) {
    WiggleTick tick;
    tick.now = t;
    tick.pointer = p;
    tick.buttonDown = down;
    tick.hasFiles = files;
    tick.changeCount = count;
    tick.screens = {kScreen};
    return tick;
}

// Runs samples through a started engine; the first event that opens a panel, if any.
std::optional<WiggleEvent> run(WiggleEngine& engine, const std::deque<WiggleSample>& samples) {
    for (const WiggleSample& s : samples) {
        const auto e = engine.tick(poll(s.t, s.p));
        if (e && e->kind == WiggleEvent::Kind::opened)
            return e;
    }
    return std::nullopt;
}

// An engine with an open panel above and to the right of (400, 400).
WiggleEngine openAt400(QPointF* centre) {
    WiggleEngine engine;
    engine.start(0);
    std::deque<WiggleSample> shake;
    for (int i = 0; i < 40; ++i)
        shake.push_back({i / 120.0, QPointF(400 + ((i % 2) ? 6 : 0), 400)});
    shake.push_back({40 / 120.0, QPointF(400, 400)});
    const auto e = run(engine, shake);
    EXPECT_TRUE(e.has_value());
    *centre = engine.placement().centre;
    return engine;
}

} // namespace

TEST(WiggleDetector, RecordedTrailsAndWhichRuleTheyMeet) {
    struct Case {
        const char* trace;
        WiggleKind expected;
    };
    const Case cases[] = {
        {"straight.trace", WiggleKind::none},
        {"zigzag.trace", WiggleKind::tightWiggle},
        {"axis-shake.trace", WiggleKind::axisShake},
        {"sharp-bends.trace", WiggleKind::sharpBend},
    };
    for (const Case& c : cases) {
        const auto trace = readTrace(QString::fromLatin1(c.trace));
        // The whole trail meets its rule first (the rules are tried in order) ...
        const WiggleGestureConfiguration config;
        EXPECT_EQ(wiggle::detect(wiggle::measure(trace, config), config), c.expected) << c.trace;
        // ... and polled one sample at a time it opens the panel, by whichever rule holds first.
        WiggleEngine engine;
        engine.start(0);
        const auto e = run(engine, trace);
        EXPECT_EQ(e.has_value(), c.expected != WiggleKind::none) << c.trace;
        EXPECT_EQ(engine.panelOpen(), c.expected != WiggleKind::none) << c.trace;
    }
}

TEST(WiggleDetector, ReversalsTurnsAndTheSampleWindow) {
    const WiggleGestureConfiguration config;
    struct Case {
        double step;
        int reversals;
    };
    // x goes +step, -step, +step: two interior samples, each a reversal when |step| ≥ 0.12.
    for (const Case& c : {Case{0.12, 2}, Case{0.11, 0}, Case{5, 2}}) {
        std::deque<WiggleSample> s{
            {0, {0, 0}}, {0.01, {c.step, 0}}, {0.02, {0, 0}}, {0.03, {c.step, 0}}};
        const WiggleMeasures m = wiggle::measure(s, config);
        EXPECT_EQ(m.reversalsX, c.reversals) << c.step;
        EXPECT_EQ(m.reversalsY, 0);
        EXPECT_EQ(m.sharpTurns, c.step >= 0.2 ? 2 : 0) << c.step;
        EXPECT_NEAR(m.length, 3 * c.step, 1e-12);
    }
    std::deque<WiggleSample> two{{0, {0, 0}}, {0.01, {3, 4}}};
    const WiggleMeasures m = wiggle::measure(two, config);
    EXPECT_EQ(m.length, 5);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 4);

    std::deque<WiggleSample> window{{0, {}}, {0.0001, {}}, {0.5, {}}};
    wiggle::prune(window, 0.85, 0.85);
    ASSERT_EQ(window.size(), 3u) << "a sample exactly 0.85 s old stays";
    wiggle::prune(window, 0.8501, 0.85);
    EXPECT_EQ(window.size(), 2u);
    EXPECT_EQ(window.front().t, 0.0001);
}

TEST(WiggleDetector, OnlyAFreshFileDragHeldDownLatches) {
    const auto zigzag = readTrace(QStringLiteral("zigzag.trace"));
    auto runWith = [&](WiggleEngine& engine, bool files, qint64 count) {
        for (const WiggleSample& s : zigzag)
            if (const auto e = engine.tick(poll(s.t, s.p, true, files, count));
                e && e->kind == WiggleEvent::Kind::opened)
                return true;
        return false;
    };
    WiggleEngine stale;
    stale.start(7);
    EXPECT_FALSE(runWith(stale, true, 7)) << "contents already there at start never latch";
    WiggleEngine textOnly;
    textOnly.start(0);
    EXPECT_FALSE(runWith(textOnly, false, 1));
    // A release stores the change count: the same contents in the next press do not latch,
    // a new drag does.
    WiggleEngine engine;
    engine.start(0);
    engine.tick(poll(0, {0, 0}, true, false, 3));
    engine.tick(poll(0.01, {0, 0}, false, false, 3));
    EXPECT_FALSE(runWith(engine, true, 3));
    engine.tick(poll(1, {0, 0}, false, false, 3));
    EXPECT_TRUE(runWith(engine, true, 4));
}

TEST(WiggleDetector, IdleBetweenFileDragsAndReleasesSeenWithoutTicks) {
    const auto zigzag = readTrace(QStringLiteral("zigzag.trace"));
    auto opens = [&](WiggleEngine& engine, qint64 count) {
        for (const WiggleSample& s : zigzag)
            if (const auto e = engine.tick(poll(s.t, s.p, true, true, count));
                e && e->kind == WiggleEvent::Kind::opened)
                return true;
        return false;
    };
    WiggleEngine engine;
    EXPECT_FALSE(engine.idle(0, false)) << "a stopped engine is not polled at all";
    engine.start(2);
    EXPECT_TRUE(engine.idle(2, false));
    EXPECT_TRUE(engine.idle(2, true)) << "contents there at start are old";
    EXPECT_TRUE(engine.idle(3, false)) << "a drag without files";
    EXPECT_FALSE(engine.idle(3, true)) << "a new file drag is polled";

    // A release reported while no tick ran (a drag without files) makes its contents old, even
    // when their files are only known afterwards.
    engine.released(3);
    EXPECT_TRUE(engine.idle(3, true));
    EXPECT_FALSE(opens(engine, 3));
    EXPECT_TRUE(opens(engine, 4));
    // With the panel open the ticks follow the release themselves.
    EXPECT_FALSE(engine.idle(4, true));
    engine.released(4);
    EXPECT_TRUE(engine.panelOpen());
    const auto closed = engine.tick(poll(9, {0, 0}, false, true, 4));
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->reason, QStringLiteral("release"));
    EXPECT_TRUE(engine.idle(4, true));
}

TEST(WiggleDetector, PlacementByQuadrantAndFitIntoTheScreen) {
    const double d = wiggle::kDiagonalOffset;
    struct Case {
        QPointF p;
        RadialQuadrant quadrant;
        QPointF centre;
    };
    const Case cases[] = {
        {{400, 400}, RadialQuadrant::topRight, {400 + d, 400 + d}},
        // 180 of room on both sides is enough; 179.9 to the right is not.
        {{1420, 820}, RadialQuadrant::topRight, {1420 + d, 820 + d}},
        {{1420.1, 400}, RadialQuadrant::topLeft, {1420.1 - d, 400 + d}},
        // Near the top the panel is pushed down into the screen.
        {{400, 950}, RadialQuadrant::topLeft, {400 - d, 1000 - 96}},
        // Near the left edge of a top-left panel it is pushed right.
        {{30, 950}, RadialQuadrant::topLeft, {96, 904}},
    };
    for (const Case& c : cases) {
        const auto pl = wiggle::place(c.p, kScreen);
        EXPECT_EQ(pl.quadrant, c.quadrant) << c.p.x() << "," << c.p.y();
        EXPECT_NEAR(pl.centre.x(), c.centre.x(), 1e-9) << c.p.x() << "," << c.p.y();
        EXPECT_NEAR(pl.centre.y(), c.centre.y(), 1e-9) << c.p.x() << "," << c.p.y();
        EXPECT_TRUE(kScreen.contains(pl.panel)) << c.p.x() << "," << c.p.y();
    }
    EXPECT_NEAR(d, 50 / std::sqrt(2.0), 1e-12);
}

TEST(WiggleDetector, TheOpenPanelClosesByDistanceScreenFilesReleaseAndDrop) {
    QPointF c;
    {
        WiggleEngine engine = openAt400(&c);
        EXPECT_FALSE(engine.tick(poll(1, c + QPointF(0, 171.999))).has_value()) << "172 stays open";
        const auto e = engine.tick(poll(1.01, c + QPointF(0, 172.01)));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->reason, "distance");
        EXPECT_TRUE(engine.latched()) << "the same drag may open the panel again";
    }
    {
        WiggleEngine engine = openAt400(&c);
        std::optional<WiggleEvent> e;
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(
                engine.tick(poll(1 + i / 120.0, c - QPointF(20, 20), true, false)).has_value())
                << i;
        e = engine.tick(poll(2, c - QPointF(20, 20), true, false));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->reason, "noFiles");
        EXPECT_FALSE(engine.latched());
    }
    {
        WiggleEngine engine = openAt400(&c);
        WiggleTick t = poll(1, {1700, 400});
        t.screens << QRectF(1600, 0, 1600, 1000);
        const auto e = engine.tick(t);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->reason, "screen");
    }
    {
        WiggleEngine engine = openAt400(&c);
        // Hovering over the wedge, then the release closes it.
        const auto hover = engine.tick(poll(1, c + QPointF(40, 40)));
        ASSERT_TRUE(hover && hover->kind == WiggleEvent::Kind::hover);
        EXPECT_TRUE(hover->hovering);
        EXPECT_FALSE(engine.tick(poll(1.01, c + QPointF(41, 40))).has_value());
        const auto e = engine.tick(poll(1.02, c, false));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->reason, "release");
    }
    {
        WiggleEngine engine = openAt400(&c);
        const auto e = engine.dropped();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->reason, "drop");
        EXPECT_FALSE(engine.panelOpen());
        EXPECT_FALSE(engine.latched());
    }
}

TEST(WiggleDetector, NoScreenUnderThePointerKeepsTheTrail) {
    WiggleEngine engine;
    engine.start(0);
    for (int i = 0; i < 40; ++i) {
        WiggleTick t = poll(i / 120.0, QPointF(-400 + ((i % 2) ? 6 : 0), 400));
        EXPECT_FALSE(engine.tick(t).has_value());
    }
    EXPECT_FALSE(engine.samples().empty());
    EXPECT_TRUE(engine.tick(poll(41 / 120.0, {400, 400})).has_value())
        << "the kept trail opens the panel once the pointer is on a screen";
}
