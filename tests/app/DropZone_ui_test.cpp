// The drop zone on a real X display: with `zone` on, position 9 and size 1, a file drag from the
// drag source maps 'Skyvessel Drop Zone' as a 250 × 150 box in the middle of the screen, a
// release over it hands the file to the drop router as the zone's, a text drag shows nothing
// and a release elsewhere unmaps it.
#include "TestEnvironment.h"
#include "app/ui/VXZoneWindow.h"
#include "platform/UserDefaults.h"
#include "platform/X11DragProbe.h"
#include "popover/DropRouter.h"
#include "popover/DropZoneController.h"
#include "support/ProcessRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class RecordingSink final : public DropSink {
public:
    QStringList uploads;
    bool exists(const QString& path) override { return QFile::exists(path); }
    void updateMenuBarIcon() override {}
    void setOmitLandingPage() override {}
    void showConnectionChooser(ConnectionChooserCallback) override {}
    void upload(const QString& path, const DropOverrides&, qint64) override { uploads << path; }
    void enqueue(const QStringList& paths) override { uploads << paths; }
    void uploadArchive(const QStringList&, const DropOverrides&) override {}
    void shorten(const QString&, bool, bool) override {}
    QString writeWebImage(const QByteArray&) override { return {}; }
    void track(const QString&) override {}
};

bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000))
        return false;
    QElapsedTimer settle;
    settle.start();
    test::waitUntil([&] { return settle.elapsed() > 150; }, 1000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct WindowInfo {
    int x = 0, y = 0, width = -1, height = -1;
    bool viewable = false;
};

WindowInfo zoneInfo() {
    const QString out = QString::fromUtf8(
        test::runProcess(QStringLiteral("xwininfo"), {"-name", "Skyvessel Drop Zone"}).out);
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
    info.height = number("Height");
    info.viewable = out.contains(QStringLiteral("IsViewable"));
    return info;
}

class DropZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        for (const char* tool : {"xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        m_probe = X11DragProbe::open();
        ASSERT_TRUE(m_probe);
        UserDefaults& d = UserDefaults::standard();
        d.setBool(QStringLiteral("zone"), true);
        d.setInteger(QStringLiteral("zonePosition"), 9);
        d.setInteger(QStringLiteral("zoneSize"), 1);
        m_probe->setInterested(true);
        m_zone = std::make_unique<DropZoneController>([this] {
            return DropZoneController::frameFor(m_probe->rootBounds(), m_probe->workArea(), 1);
        });
        QObject::connect(m_probe.get(), &X11DragProbe::classified,
                         [this](const X11DragProbe::Contents& c) {
                             m_zone->dragClassified(c.changeCount, c.carriesFiles, c.paths,
                                                    m_probe->pointer().button1);
                         });
        QObject::connect(m_probe.get(), &X11DragProbe::released, m_zone.get(),
                         &DropZoneController::released);
        QObject::connect(m_zone.get(), &DropZoneController::showRequested,
                         [this](const QRect& frame, qint64 position) {
                             if (!m_window)
                                 m_window = new VXZoneWindow(&m_sink);
                             m_window->setZoneFrame(frame, position);
                             m_window->orderFrontAnimated();
                         });
        QObject::connect(m_zone.get(), &DropZoneController::hideRequested, [this] {
            if (m_window)
                m_window->hide();
        });
    }
    void TearDown() override {
        xdotool({"mouseup", "1"});
        if (m_source.state() != QProcess::NotRunning) {
            m_source.kill();
            m_source.waitForFinished(3000);
        }
        delete m_window;
        for (const char* key : {"zone", "zonePosition", "zoneSize"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
    }

    QPoint startDrag(const QStringList& args) {
        m_source.start(test::programPath(QStringLiteral("sv-drag-source")), args);
        EXPECT_TRUE(m_source.waitForStarted());
        EXPECT_TRUE(test::waitUntil([&] { return m_source.canReadLine(); }, 10000));
        const auto m = QRegularExpression(QStringLiteral("ready (\\d+) (\\d+)"))
                           .match(QString::fromUtf8(m_source.readLine()));
        EXPECT_TRUE(m.hasMatch());
        const QPoint at(m.captured(1).toInt(), m.captured(2).toInt());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        xdotool({"mousedown", "1"});
        for (int dx : {10, 30, 60})
            xdotool({"mousemove", QString::number(at.x() + dx), QString::number(at.y())});
        return at;
    }

    std::unique_ptr<X11DragProbe> m_probe;
    std::unique_ptr<DropZoneController> m_zone;
    QPointer<VXZoneWindow> m_window;
    RecordingSink m_sink;
    QProcess m_source;
};

} // namespace

TEST_F(DropZoneTest, AFileDragShowsTheBoxAndADropOnItUploadsTheFile) {
    const QString file = test::writeFile(QStringLiteral("zone/dragged.txt"), "dragged");
    startDrag({"--files", file});
    const QRect root = m_probe->rootBounds();
    const QRect expected = DropZoneController::frameFor(root, m_probe->workArea(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return zoneInfo().viewable; }, 1000)) << "within a second";
    const WindowInfo info = zoneInfo();
    EXPECT_EQ(info.width, 250);
    EXPECT_EQ(info.height, 150);
    EXPECT_EQ(QPoint(info.x, info.y), expected.topLeft());
    EXPECT_NEAR(info.x + 125, root.width() / 2, 1);

    const QPoint middle = expected.center();
    xdotool({"mousemove", QString::number(middle.x() - 5), QString::number(middle.y())});
    xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y())});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return !m_sink.uploads.isEmpty(); }, 5000));
    EXPECT_EQ(m_sink.uploads, QStringList{file});
    EXPECT_TRUE(test::waitUntil([&] { return !zoneInfo().viewable; }, 3000));
}

TEST_F(DropZoneTest, TextShowsNothingAndAReleaseElsewhereHidesTheZone) {
    startDrag({"--text", "only words"});
    test::waitUntil([] { return false; }, 600);
    EXPECT_FALSE(zoneInfo().viewable) << "a text drag shows no zone";
    xdotool({"mouseup", "1"});
    m_source.kill();
    m_source.waitForFinished(3000);

    const QString file = test::writeFile(QStringLiteral("zone/other.txt"), "other");
    startDrag({"--files", file});
    ASSERT_TRUE(test::waitUntil([&] { return zoneInfo().viewable; }, 1000));
    xdotool({"mousemove", "5", "5"});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(test::waitUntil([&] { return !zoneInfo().viewable; }, 3000));
    EXPECT_TRUE(m_sink.uploads.isEmpty());
}
