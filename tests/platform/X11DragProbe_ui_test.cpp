// Drags between other programs seen on a real X display: a file drag from the drag source is
// classified as carrying that file with one conversion, a text drag as carrying none, nothing is
// asked while no one is interested, and the release is reported. The drag source's own log of the
// selection requests it serves shows what this process asked of it; a drag this process owns is
// never asked about.
#include "TestEnvironment.h"
#include "platform/ProcessRunner.h"
#include "platform/X11DragProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace sv;

namespace {

// Runs xdotool while this thread's events go on, as the application's main loop would.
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

class X11DragProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        m_probe = X11DragProbe::open();
        ASSERT_TRUE(m_probe) << "Xvfb speaks XFixes and XInput 2";
        QObject::connect(m_probe.get(), &X11DragProbe::classified,
                         [this](const X11DragProbe::Contents& c) { m_classified << c; });
        QObject::connect(m_probe.get(), &X11DragProbe::released, [this] { ++m_releases; });
    }
    void TearDown() override {
        xdotool({"mouseup", "1"});
        if (m_source.state() != QProcess::NotRunning) {
            m_source.kill();
            m_source.waitForFinished(3000);
        }
    }

    // Starts the drag source and presses and moves the button over it, so its drag begins.
    void startDrag(const QStringList& args) {
        m_source.start(test::programPath(QStringLiteral("sv-drag-source")), args);
        ASSERT_TRUE(m_source.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return m_source.canReadLine(); }, 10000));
        const auto m = QRegularExpression(QStringLiteral("ready (\\d+) (\\d+)"))
                           .match(QString::fromUtf8(m_source.readLine()));
        ASSERT_TRUE(m.hasMatch());
        const QString x = m.captured(1), y = m.captured(2);
        ASSERT_TRUE(xdotool({"mousemove", x, y}));
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        for (int dx : {10, 30, 60, 120})
            ASSERT_TRUE(xdotool({"mousemove", QString::number(x.toInt() + dx), y}));
    }

    // Releases the button away from any drop target and waits for the source to report the
    // drag's end; every request it was sent before then is in its log.
    void releaseElsewhere() {
        ASSERT_TRUE(xdotool({"mousemove", "5", "5"}));
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                m_output += m_source.readAllStandardOutput();
                return m_output.contains("dropped ");
            },
            20000))
            << m_output.toStdString();
    }

    // The selection requests the source logged from this process, by target.
    QStringList requestsFromHere() const {
        QStringList targets;
        const QRegularExpression line(QStringLiteral("^request (\\S+) from 0x[0-9a-f]+ pid %1$")
                                          .arg(QCoreApplication::applicationPid()));
        for (const QByteArray& raw : m_output.split('\n'))
            if (const auto m = line.match(QString::fromUtf8(raw)); m.hasMatch())
                targets << m.captured(1);
        return targets;
    }

    std::unique_ptr<X11DragProbe> m_probe;
    QList<X11DragProbe::Contents> m_classified;
    QByteArray m_output;
    int m_releases = 0;
    QProcess m_source;
};

} // namespace

TEST_F(X11DragProbeTest, AFileDragIsReadOnceAndItsReleaseReported) {
    const QString file = test::writeFile(QStringLiteral("dragged/one file.txt"), "one");
    m_probe->setInterested(true);
    ASSERT_NO_FATAL_FAILURE(startDrag({"--files", file}));
    ASSERT_TRUE(test::waitUntil([&] { return !m_classified.isEmpty(); }, 5000));
    EXPECT_TRUE(m_classified.last().carriesFiles);
    EXPECT_EQ(m_classified.last().paths, QStringList{file});
    EXPECT_EQ(m_probe->conversions(), 1);
    const X11DragProbe::Pointer pointer = m_probe->pointer();
    EXPECT_TRUE(pointer.valid && pointer.button1);
    for (int i = 0; i < 5; ++i)
        xdotool({"mousemove_relative", "--", "5", "5"});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_probe->conversions(), 1) << "one conversion per drag";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(test::waitUntil([&] { return m_releases > 0; }, 5000));
    EXPECT_FALSE(m_probe->pointer().button1);
}

TEST_F(X11DragProbeTest, TextCarriesNoFilesAndNothingIsAskedWithoutInterest) {
    m_probe->setInterested(true);
    ASSERT_NO_FATAL_FAILURE(startDrag({"--text", "just some words"}));
    ASSERT_TRUE(test::waitUntil([&] { return !m_classified.isEmpty(); }, 5000));
    EXPECT_FALSE(m_classified.last().carriesFiles);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    m_source.kill();
    m_source.waitForFinished(3000);

    m_probe->setInterested(false);
    const int before = m_probe->conversions();
    const qint64 count = m_probe->changeCount();
    const QString file = test::writeFile(QStringLiteral("dragged/two.txt"), "two");
    ASSERT_NO_FATAL_FAILURE(startDrag({"--files", file}));
    ASSERT_TRUE(test::waitUntil([&] { return m_probe->changeCount() > count; }, 5000));
    EXPECT_EQ(m_probe->conversions(), before) << "no one asked";
}

TEST_F(X11DragProbeTest, TheSourceServesOneUriListRequestWhenInterestedAndNoneOtherwise) {
    const QString file = test::writeFile(QStringLiteral("dragged/served.txt"), "served");
    m_probe->setInterested(false);
    qint64 count = m_probe->changeCount();
    ASSERT_NO_FATAL_FAILURE(startDrag({"--files", file}));
    ASSERT_TRUE(test::waitUntil([&] { return m_probe->changeCount() > count; }, 5000));
    ASSERT_NO_FATAL_FAILURE(releaseElsewhere());
    EXPECT_EQ(requestsFromHere(), QStringList{}) << m_output.toStdString();
    m_source.kill();
    m_source.waitForFinished(3000);
    m_output.clear();

    m_probe->setInterested(true);
    count = m_probe->changeCount();
    ASSERT_NO_FATAL_FAILURE(startDrag({"--files", file}));
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_classified.isEmpty() && m_classified.last().changeCount > count; }, 5000));
    for (int i = 0; i < 5; ++i)
        xdotool({"mousemove_relative", "--", "7", "3"});
    ASSERT_NO_FATAL_FAILURE(releaseElsewhere());
    EXPECT_EQ(requestsFromHere(), QStringList{QStringLiteral("text/uri-list")})
        << m_output.toStdString();
}

TEST_F(X11DragProbeTest, ADragOwnedByThisApplicationIsNeverAskedAbout) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11);
    xcb_connection_t* c = x11->connection();
    const char name[] = "XdndSelection";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    ASSERT_TRUE(atom);
    const xcb_atom_t selection = atom->atom;
    free(atom);
    // What a drag started here does first: one of this application's windows takes the
    // drag selection.
    QWindow window;
    window.create();
    m_probe->setInterested(true);
    const qint64 count = m_probe->changeCount();
    const int conversions = m_probe->conversions();
    xcb_set_selection_owner(c, xcb_window_t(window.winId()), selection, XCB_CURRENT_TIME);
    xcb_flush(c);
    ASSERT_TRUE(test::waitUntil([&] { return m_probe->changeCount() > count; }, 5000));
    EXPECT_TRUE(m_probe->contents().own);
    EXPECT_FALSE(m_probe->contents().carriesFiles);
    m_probe->setInterested(false);
    m_probe->setInterested(true); // interest coming back asks nothing either
    QCoreApplication::processEvents();
    EXPECT_EQ(m_probe->conversions(), conversions);
    EXPECT_TRUE(m_classified.isEmpty());
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, selection, XCB_CURRENT_TIME);
    xcb_flush(c);

    // Another program's drag after it is read as usual.
    const QString file = test::writeFile(QStringLiteral("dragged/after.txt"), "after");
    ASSERT_NO_FATAL_FAILURE(startDrag({"--files", file}));
    ASSERT_TRUE(test::waitUntil([&] { return !m_classified.isEmpty(); }, 5000));
    EXPECT_FALSE(m_classified.last().own);
    EXPECT_EQ(m_classified.last().paths, QStringList{file});
}
