// The application in a Wayland session of the test's own (headless sway, a private bus, the real
// portal front-end with a python-dbusmock global shortcuts backend): a recorded action shortcut
// is bound through the GlobalShortcuts portal with its keys as the preferred trigger, the
// desktop's Activated runs the action, the diagnostics tell which session and portals it is, and
// the drop zone (which cannot see other programs' drags there) stays off.
#include "RunningApp.h"
#include "peers/WaylandSession.h"

#include <gtest/gtest.h>

using namespace sv::test;

TEST(WaylandHotKeyApp, AnActionKeyIsBoundThroughThePortalAndRunsWhenTheDesktopPressesIt) {
    WaylandSession::Options options;
    options.backend = true;
    if (const QString missing = WaylandSession::missing(options); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    WaylandSession session;
    const sv::Status started = session.start(options);
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();

    RunningApp app;
    const QProcessEnvironment env = session.environment();
    for (const QString& key : env.keys())
        app.environment().insert(key, env.value(key));
    app.environment().remove(QStringLiteral("DISPLAY"));
    std::string why;
    ASSERT_TRUE(app.svtoolAll(
        RunningApp::returningUser() +
            QList<QStringList>{{"shortcut", "set", "showHistoryWindowShortcut", "ctrl+alt+h"}},
        &why))
        << why;

    const QString diagnostics = app.svtool({"diagnostics"}).text();
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("Window system: Wayland")))
        << diagnostics.toStdString();
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("GlobalShortcuts 1")))
        << diagnostics.toStdString();

    ASSERT_TRUE(app.start(&why)) << why;
    ASSERT_TRUE(app.waitForOutput("Global shortcuts bound by the desktop: "
                                  "showHistoryWindowShortcut (CTRL+ALT+h)"))
        << app.output().toStdString();
    EXPECT_TRUE(app.output().contains("The drop zone is off")) << app.output().toStdString();
    const QByteArray asked = session.backendLog();
    EXPECT_TRUE(asked.contains("BindShortcuts") && asked.contains("Show upload history"))
        << asked.toStdString();

    const qsizetype before = app.output().size();
    ASSERT_TRUE(session.pressShortcut(QStringLiteral("showHistoryWindowShortcut")).ok());
    EXPECT_TRUE(app.waitForOutput("Showing history window...", before))
        << app.output().mid(before).toStdString();
}
