// The keys that close windows in the running application, pressed as a user presses them: the
// settings window closes on Escape and on Ctrl+W; the older settings window, the activity log,
// the scheduled deletions, the list-style history and the note on Ctrl+W; the connection wizard
// on Escape while it shows its first page (the chooser). The X server says whether the window is
// still mapped, and where a window left near the screen's edge comes back with its window
// manager's frame.
#include "OwnDisplayApp.h"

#include <QRect>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

using WindowKeysInTheApp = OwnDisplayApp;

TEST_F(WindowKeysInTheApp, EscapeAndCtrlWCloseTheDocumentWindowsAndEscapeTheWizardsFirstPage) {
    struct Case {
        const char* window; // as --show names it
        const char* title;
        const char* keys;
    };
    const Case cases[] = {
        {"settings", "Preferences", "Escape"},
        {"settings:VC_Sync", "Preferences", "ctrl+w"},
        {"wizard", "New Connection", "Escape"},
        {"older-settings", "Preferences", "ctrl+w"},
        {"activity-log", "Activity Log", "ctrl+w"},
        {"scheduled-deletions", "Scheduled Automatic File Deletions", "ctrl+w"},
        {"list-history", "History", "ctrl+w"},
        {"compose-note", "New Note", "ctrl+w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.keys);
        const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", c.window});
        ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
        ASSERT_TRUE(waitUntil([&] { return windowNamed(c.title) != 0; }, 20000)) << "not shown";
        ASSERT_TRUE(keysIn(windowNamed(c.title), QString::fromLatin1(c.keys)))
            << "the window did not take the keyboard";
        EXPECT_TRUE(waitUntil([&] { return windowNamed(c.title) == 0; }, 10000))
            << "the keys left the window open";
    }
}

// The older connections window was left with its corner 20 points above where its frame would
// still fit: 480 + 440 and the title bar's height pass the 800 of the screen.
class WindowLeftAtTheBottom : public OwnDisplayApp {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"xwininfo", "xprop"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        OwnDisplayApp::SetUp();
    }
    QList<QStringList> moreSetUp() const override {
        return {{"defaults", "write", "NSWindow Frame legacy-connections", "299 480 640 440"}};
    }

    // The window's frame as the window manager drew it around the window: the window's place
    // and size on the screen widened by the frame's extents.
    QRect frameOf(qulonglong window) const {
        const QString id = QString::number(window);
        const QString info = runProcess(QStringLiteral("xwininfo"), {"-id", id}, {}, false,
                                        m_display.environment(), 20000)
                                 .text();
        const auto value = [&info](const char* key) {
            const qsizetype at = info.indexOf(QLatin1String(key));
            return at < 0 ? 0 : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
        };
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const QStringList extents =
            runProcess(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"}, {}, false,
                       m_display.environment(), 20000)
                .text()
                .section('=', 1)
                .split(',');
        if (extents.size() != 4)
            return {};
        const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt(),
                  top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
        return QRect(value("Absolute upper-left X:") - left, value("Absolute upper-left Y:") - top,
                     value("Width:") + left + right, value("Height:") + top + bottom);
    }
};

TEST_F(WindowLeftAtTheBottom, ComesBackWithItsWholeFrameOnTheScreen) {
    const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", "legacy-connections"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    qulonglong window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = windowNamed(QStringLiteral("Connection"))); },
                          20000));
    QRect frame;
    EXPECT_TRUE(waitUntil(
        [&] {
            frame = frameOf(window);
            return !frame.isEmpty() && frame.bottom() < 800;
        },
        10000))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
    // Moved no more than that: its left edge and its size as they were, its bottom on the
    // screen's.
    EXPECT_EQ(frame.x(), 299);
    EXPECT_EQ(frame.bottom(), 799);
    EXPECT_GE(frame.top(), 0);
}

} // namespace
