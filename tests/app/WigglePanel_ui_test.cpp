// The wiggle panel on a real X display: during a file drag from the drag source, a zigzag maps
// 'Skyvessel Drop Panel' up and to the right of the pointer, a drop on it hands the file over,
// a straight drag maps nothing and moving far from its centre unmaps it.
#include "TestEnvironment.h"
#include "app/ui/RadialUploadPanel.h"
#include "platform/X11DragProbe.h"
#include "popover/DragWiggleCoordinator.h"
#include "support/ProcessRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 15000))
        return false;
    QElapsedTimer settle;
    settle.start();
    test::waitUntil([&] { return settle.elapsed() > 150; }, 1000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One xdotool run moving through the points 20 ms apart, so the detector sees them as a user's.
bool moveThrough(const QList<QPoint>& points) {
    QStringList args;
    for (const QPoint& p : points)
        args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
             << "0.02";
    return xdotool(args);
}

struct WindowInfo {
    int x = 0, y = 0, width = -1;
    bool viewable = false;
};

WindowInfo panelInfo() {
    const QString out = QString::fromUtf8(
        test::runProcess(QStringLiteral("xwininfo"), {"-name", "Skyvessel Drop Panel"}).out);
    WindowInfo info;
    auto number = [&](const char* label) {
        const auto m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
                .match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    info.x = number("Absolute upper-left X");
    info.y = number("Absolute upper-left Y");
    info.width = number("Width");
    info.viewable = out.contains(QStringLiteral("IsViewable"));
    return info;
}

class WigglePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        for (const char* tool : {"xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        X11DragProbe* probe = X11DragProbe::shared();
        ASSERT_TRUE(probe);
        probe->setInterested(true);
        DragWiggleCoordinator& wiggle = DragWiggleCoordinator::shared();
        wiggle.onFilesDropped = [this](const QList<QUrl>& urls) { m_dropped << urls; };
        m_connections << QObject::connect(
            &wiggle, &DragWiggleCoordinator::panelOpenRequested,
            [this](RadialQuadrant quadrant, const QRect& frame) {
                delete m_panel;
                m_panel = new RadialUploadPanel(quadrant, [](const QList<QUrl>& urls) {
                    DragWiggleCoordinator::shared().filesDropped(urls);
                });
                m_panel->move(frame.topLeft());
                m_panel->show();
            });
        m_connections << QObject::connect(&wiggle, &DragWiggleCoordinator::panelCloseRequested,
                                          [this] {
                                              if (m_panel)
                                                  m_panel->hide();
                                          });
        wiggle.start();
    }
    void TearDown() override {
        xdotool({"mouseup", "1"});
        DragWiggleCoordinator::shared().stop();
        DragWiggleCoordinator::shared().onFilesDropped = nullptr;
        for (const auto& c : m_connections)
            QObject::disconnect(c);
        delete m_panel;
        if (m_source.state() != QProcess::NotRunning) {
            m_source.kill();
            m_source.waitForFinished(3000);
        }
    }

    QPoint startDrag(const QString& file) {
        m_source.start(test::programPath(QStringLiteral("sv-drag-source")), {"--files", file});
        EXPECT_TRUE(m_source.waitForStarted());
        EXPECT_TRUE(test::waitUntil([&] { return m_source.canReadLine(); }, 10000));
        const auto m = QRegularExpression(QStringLiteral("ready (\\d+) (\\d+)"))
                           .match(QString::fromUtf8(m_source.readLine()));
        EXPECT_TRUE(m.hasMatch());
        const QPoint at(m.captured(1).toInt(), m.captured(2).toInt());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        xdotool({"mousedown", "1"});
        moveThrough({at + QPoint(10, 0), at + QPoint(30, 0), at + QPoint(200, 0)});
        return at + QPoint(200, 0);
    }

    QList<QMetaObject::Connection> m_connections;
    QPointer<RadialUploadPanel> m_panel;
    QList<QUrl> m_dropped;
    QProcess m_source;
};

} // namespace

TEST_F(WigglePanelTest, AZigzagOpensThePanelAndADropOnItHandsTheFileOver) {
    const QString file = test::writeFile(QStringLiteral("wiggle/one.txt"), "one");
    DragWiggleCoordinator& wiggle = DragWiggleCoordinator::shared();
    ASSERT_TRUE(test::waitUntil([&] { return !wiggle.isPolling(); }, 5000))
        << "the poll rests while no file drag is held";
    const QPoint at = startDrag(file);
    test::waitUntil([] { return false; }, 300);
    ASSERT_FALSE(panelInfo().viewable) << "a straight drag opens nothing";
    QList<QPoint> zigzag;
    for (int i = 0; i < 12; ++i)
        zigzag << at + QPoint((i % 2) ? 30 : 0, -i * 2);
    // A busy machine can leave the detector's 120 Hz ticks too far apart to see one shake; a
    // user then shakes again, and so does the test, at most three times.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(moveThrough(zigzag));
        opened = test::waitUntil([] { return panelInfo().viewable; }, 2000);
    }
    ASSERT_TRUE(opened);
    const WindowInfo info = panelInfo();
    const QPoint last = zigzag.last();
    EXPECT_EQ(info.width, 96);
    EXPECT_GT(info.x, last.x() - 1) << "to the right of the pointer";
    EXPECT_LT(info.y, last.y()) << "above the pointer";

    // Into the wedge and drop.
    const QPoint inside(info.x + 40, info.y + 96 - 40);
    moveThrough({inside - QPoint(3, 0), inside});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return !m_dropped.isEmpty(); }, 5000));
    EXPECT_EQ(m_dropped, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_TRUE(test::waitUntil([] { return !panelInfo().viewable; }, 3000));
    EXPECT_TRUE(test::waitUntil([&] { return !wiggle.isPolling(); }, 5000))
        << "and rests again once the drag is over";
    EXPECT_TRUE(wiggle.isRunning());
}

TEST_F(WigglePanelTest, MovingFarFromTheCentreClosesIt) {
    const QString file = test::writeFile(QStringLiteral("wiggle/two.txt"), "two");
    const QPoint at = startDrag(file);
    QList<QPoint> zigzag;
    for (int i = 0; i < 12; ++i)
        zigzag << at + QPoint((i % 2) ? 30 : 0, -i * 2);
    ASSERT_TRUE(moveThrough(zigzag));
    ASSERT_TRUE(test::waitUntil([] { return panelInfo().viewable; }, 2000));
    ASSERT_TRUE(
        moveThrough({zigzag.last() + QPoint(-100, 100), zigzag.last() + QPoint(-180, 180)}));
    EXPECT_TRUE(test::waitUntil([] { return !panelInfo().viewable; }, 2000));
}
