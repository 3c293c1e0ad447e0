// The keys that close windows in the running application, pressed as a user presses them: the
// settings window closes on Escape and on Ctrl+W, and the connection wizard on Escape while it
// shows its first page (the chooser). The X server says whether the window is still mapped.
#include "OwnDisplayApp.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

using WindowKeysInTheApp = OwnDisplayApp;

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
