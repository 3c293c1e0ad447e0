// Windows asked for by a later start of the program, on an X display with openbox: whatever
// window the user was in (another program's), the window the second start opens ends in front
// and active, a new one as well as one already open behind others; the starter's startup ID
// reaches it through the single-instance hand-off.
#include "OwnDisplayApp.h"
#include "platform/SystemTrayHosts.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

using SecondStart = OwnDisplayApp;

TEST_F(SecondStart, TheWindowItOpensEndsActiveOverAnotherProgramsWindow) {
    std::string why;
    if (!RunningApp::hasTools({"xlogo"}, &why))
        GTEST_SKIP() << why;
    // Without a tray the program's own window maps once its event loop turns; on a busy machine
    // that can be after the test has put xlogo in front, and it takes the focus then.
    if (!sv::systemtray::statusNotifierWatcherPresent())
        waitUntil([&] { return windowNamed(QStringLiteral("Skyvessel")) != 0; }, 20000);
    ASSERT_TRUE(m_display.run(QStringLiteral("xlogo"), {}));
    ASSERT_TRUE(m_display.waitUntilViewable(QStringLiteral("xlogo")));
    struct Case {
        const char* window;
        const char* title;
    };
    // The last opens the first again, behind the second by then.
    const Case cases[] = {{"about", "About Skyvessel"}, {"diagnostics", "Diagnostics"}, {"about", "About Skyvessel"}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " #" + std::to_string(round));
        // The user works in another program first.
        const qulonglong other = windowNamed(QStringLiteral("xlogo"));
        ASSERT_TRUE(waitUntil([&] {
            x({"windowactivate", "--sync", QString::number(other)});
            return activeWindow() == other;
        })) << "active: " << activeWindow() << ", xlogo: " << other;
        QProcessEnvironment env = m_app.environment();
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("sv-second-start-%1_TIME0").arg(++round));
        const ProcessRun show =
            runProcess(programPath("skyvessel"), {"--show", c.window}, {}, false, env, 60000);
        ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
        qulonglong window = 0;
        ASSERT_TRUE(waitUntil([&] { return (window = windowNamed(QString::fromLatin1(c.title))) != 0; }, 20000));
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == window; }, 10000))
            << "active: " << activeWindow() << ", the window: " << window;
    }
}

} // namespace
