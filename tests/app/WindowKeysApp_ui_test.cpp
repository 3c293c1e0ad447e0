// The keys that close windows in the running application, pressed as a user presses them: the
// settings window closes on Escape and on Ctrl+W, and the connection wizard on Escape while it
// shows its first page (the chooser). The X server says whether the window is still mapped.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class WindowKeysInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        for (const QStringList& write :
             {QStringList{"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"},
              QStringList{"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"},
              QStringList{"defaults", "write", "firstLaunchOfSkyvessel6", "true", "--type", "bool"},
              QStringList{"defaults", "write", "hasSeenLatestWhatsNew_8", "true", "--type",
                          "bool"}}) {
            const ProcessRun run = m_app.svtool(write);
            ASSERT_EQ(run.exitCode, 0)
                << write.join(' ').toStdString() << ": " << run.err.toStdString();
        }
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    ProcessRun x(const QStringList& arguments) const {
        return runProcess(QStringLiteral("xdotool"), arguments, {}, false, m_display.environment(),
                          20000);
    }
    qulonglong windowNamed(const QString& title) const {
        const ProcessRun found = x({"search", "--onlyvisible", "--name", "^" + title + "$"});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(WindowKeysInTheApp, EscapeAndCtrlWCloseTheSettingsWindowAndEscapeTheWizardsFirstPage) {
    struct Case {
        const char* window; // as --show names it
        const char* title;
        const char* keys;
    };
    const Case cases[] = {
        {"settings", "Preferences", "Escape"},
        {"settings:VC_Sync", "Preferences", "ctrl+w"},
        {"wizard", "New Connection", "Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.keys);
        const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", c.window});
        ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
        ASSERT_TRUE(waitUntil([&] { return windowNamed(c.title) != 0; }, 20000)) << "not shown";
        const QString id = QString::number(windowNamed(c.title));
        ASSERT_EQ(x({"windowactivate", "--sync", id}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return x({"getactivewindow"}).text().trimmed() == id; }))
            << "the window did not become active";
        ASSERT_EQ(x({"key", "--clearmodifiers", c.keys}).exitCode, 0);
        EXPECT_TRUE(waitUntil([&] { return windowNamed(c.title) == 0; }, 10000))
            << "the keys left the window open";
    }
}

} // namespace
