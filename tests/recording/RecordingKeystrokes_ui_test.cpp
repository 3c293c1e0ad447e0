// Keys typed on the display during a recording with keys on reach the overlay: Control-C shows
// its bezel with the window's lower-left corner at the area's point, a plain key shows nothing,
// the bezel is gone after its fade, and stopping removes the listener and the window.
#include "TestEnvironment.h"
#include "platform/ProcessRunner.h"
#include "recording/RecordingKeystrokes.h"
#include "recording/ui/KeystrokeOverlayWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool press(const QString& keys) {
    auto r = ProcessRunner::run({QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), keys},
                                 {},
                                 {},
                                 {},
                                 std::chrono::milliseconds(10000)});
    return r && r->succeeded();
}

} // namespace

TEST(RecordingKeystrokes, ShortcutsTypedDuringTheRecordingShowInTheOverlay) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (scripts/test provides one)";
    if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    QPointer<KeystrokeOverlayWindow> window;
    RecordingKeystrokes::Hooks hooks;
    hooks.openWindow = [&](KCDefaultVisualizer* visualizer) {
        window = new KeystrokeOverlayWindow(visualizer);
    };
    bool recording = true;
    hooks.forwarding = [&] { return recording; };
    RecordingKeystrokes keystrokes(hooks);
    keystrokes.start(QPoint(110, 590));
    ASSERT_TRUE(keystrokes.tapInstalled());
    ASSERT_TRUE(window);
    KCDefaultVisualizer* visualizer = keystrokes.visualizer();

    ASSERT_TRUE(press(QStringLiteral("a")));
    QTest::qWait(300);
    EXPECT_TRUE(visualizer->bezelTexts().isEmpty()) << "a plain key shows nothing";
    ASSERT_TRUE(press(QStringLiteral("ctrl+c")));
    ASSERT_TRUE(test::waitUntil([&] { return window->isVisible(); }, 5000));
    EXPECT_EQ(visualizer->bezelTexts(), QStringList{QStringLiteral("Ctrl+C")});
    EXPECT_EQ(window->geometry().bottomLeft(), QPoint(110, 590));
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible(); }, 5000)) << "faded";

    // Keys off or no recording: nothing more is shown, and the listener goes.
    recording = false;
    ASSERT_TRUE(press(QStringLiteral("ctrl+v")));
    QTest::qWait(300);
    EXPECT_TRUE(visualizer->bezelTexts().isEmpty());
    keystrokes.stop();
    EXPECT_FALSE(keystrokes.tapInstalled());
    // Deleted later (QTest::qWait runs the deferred deletions).
    for (int i = 0; i < 50 && window; ++i)
        QTest::qWait(100);
    EXPECT_TRUE(window.isNull()) << "the window goes too";
}
