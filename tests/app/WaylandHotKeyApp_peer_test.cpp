// The application in a Wayland session of the test's own (headless sway, a private bus, the real
// portal front-end with a python-dbusmock global shortcuts backend): a recorded action shortcut
// and a connection's shortcut are bound through the GlobalShortcuts portal with their keys as the
// preferred triggers, the desktop's Activated runs the action or makes the connection the
// default, the diagnostics tell which session and portals it is, and the drop zone (which cannot
// see other programs' drags there) stays off.
#include "RunningApp.h"
#include "peers/WaylandSession.h"

#include <gtest/gtest.h>

using namespace sv::test;

TEST(WaylandHotKeyApp, TheKeysAreBoundThroughThePortalAndRunWhenTheDesktopPressesThem) {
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
    const auto add = [&app](const QString& name) {
        return app
            .svtool(
                {"connections", "add", "sftp", "--name", name, "--field", "hostname=files.example"})
            .text();
    };
    const QString first = add(QStringLiteral("First"));
    const QString second = add(QStringLiteral("Second"));
    ASSERT_FALSE(first.isEmpty() || second.isEmpty());
    ASSERT_EQ(app.svtool({"connections", "active", first}).exitCode, 0);
    ASSERT_EQ(app.svtool({"shortcut", "set", "--connection", second, "ctrl+alt+2"}).exitCode, 0);

    const QString diagnostics = app.svtool({"diagnostics"}).text();
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("Window system: Wayland")))
        << diagnostics.toStdString();
    EXPECT_TRUE(diagnostics.contains(QStringLiteral("GlobalShortcuts 1")))
        << diagnostics.toStdString();

    ASSERT_TRUE(app.start(&why)) << why;
    ASSERT_TRUE(app.waitForOutput("showHistoryWindowShortcut (CTRL+ALT+h)"))
        << app.output().toStdString();
    ASSERT_TRUE(
        app.waitForOutput(QStringLiteral("connection-%1 (CTRL+ALT+2)").arg(second).toUtf8()))
        << app.output().toStdString();
    EXPECT_TRUE(app.output().contains("The drop zone is off")) << app.output().toStdString();
    const QByteArray asked = session.backendLog();
    EXPECT_TRUE(asked.contains("BindShortcuts") && asked.contains("Show upload history") &&
                asked.contains("Make Second the default connection"))
        << asked.toStdString();

    const qsizetype before = app.output().size();
    ASSERT_TRUE(session.pressShortcut(QStringLiteral("showHistoryWindowShortcut")).ok());
    EXPECT_TRUE(app.waitForOutput("Showing history window...", before))
        << app.output().mid(before).toStdString();
    ASSERT_TRUE(session.pressShortcut(QStringLiteral("connection-") + second).ok());
    EXPECT_TRUE(waitUntil([&] {
        return app.svtool({"connections", "active"}).text() == second;
    })) << app.output().mid(before).toStdString();
}
