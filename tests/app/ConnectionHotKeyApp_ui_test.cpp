// A connection's shortcut stored with svtool works in the running application: the keys pressed
// on its X display make that connection the default one, and the desktop is told so with a
// notification that an independent reader of the bus (dbus-monitor) sees.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sv::test;

namespace {

class ConnectionHotKeyInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "xdotool", "dbus-monitor"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1024x768x24")));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        for (const QStringList& write :
             {QStringList{"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"},
              QStringList{"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"},
              QStringList{"defaults", "write", "firstLaunchOfSkyvessel6", "true", "--type", "bool"},
              QStringList{"defaults", "write", "hasSeenLatestWhatsNew_8", "true", "--type",
                          "bool"}})
            ASSERT_EQ(m_app.svtool(write).exitCode, 0) << write.join(' ').toStdString();
    }
    void TearDown() override {
        m_app.stop();
        if (m_monitor.state() != QProcess::NotRunning) {
            m_monitor.terminate();
            m_monitor.waitForFinished(10000);
        }
    }

    QString add(const QString& name) const {
        const ProcessRun run = m_app.svtool({"connections", "add", "sftp", "--name", name, "--field",
                                             "hostname=files.example"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    QString active() const { return m_app.svtool({"connections", "active"}).text(); }
    bool keys(const QString& combination) const {
        return runProcess("xdotool", {"key", "--clearmodifiers", combination}, {}, false,
                          m_display.environment(), 20000)
                   .exitCode == 0;
    }
    // Starts dbus-monitor on the session bus for the notification calls; true once it listens.
    bool monitorNotifications() {
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"),
                         QStringLiteral("interface='org.freedesktop.Notifications',member='Notify'")});
        if (!m_monitor.waitForStarted(10000))
            return false;
        // It reports losing its own name once it has become a monitor.
        return waitUntil([&] { return seen().contains("NameLost"); }, 20000);
    }
    QByteArray seen() {
        m_seen += m_monitor.readAllStandardOutput();
        return m_seen;
    }

    XvfbDisplay m_display;
    RunningApp m_app;
    QProcess m_monitor;
    QByteArray m_seen;
};

TEST_F(ConnectionHotKeyInTheApp, TheStoredKeysMakeTheConnectionTheDefaultAndTheDesktopIsTold) {
    // Names of their own: the session bus is shared with other tests.
    const QString tag = QString::number(::getpid());
    const QString first = add(QStringLiteral("Office ") + tag);
    const QString name = QStringLiteral("Hotkey server ") + tag;
    const QString second = add(name);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(m_app.svtool({"connections", "active", first}).exitCode, 0);
    const ProcessRun stored = m_app.svtool({"connection-list", "shortcut", "1", "ctrl+alt+k"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();

    // The record carries the keyed archive of the shortcut, which Python reads on its own.
    const QJsonObject record =
        QJsonDocument::fromJson(m_app.svtool({"connections", "get", second, "--json"}).out)
            .object();
    const QByteArray archive =
        QByteArray::fromBase64(record.value(QStringLiteral("shortcutData")).toString().toLatin1());
    ASSERT_FALSE(archive.isEmpty());
    if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        const ProcessRun python = runProcess(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import plistlib, sys\n"
                            "a = plistlib.loads(sys.stdin.buffer.read())\n"
                            "assert a['$archiver'] == 'NSKeyedArchiver'\n"
                            "o = [x for x in a['$objects'] if isinstance(x, dict) and 'KeyCode' in x]\n"
                            "print(o[0]['KeyCode'] > 0, o[0]['ModifierFlags'] > 0)\n")},
            archive);
        EXPECT_EQ(python.text(), QStringLiteral("True True")) << python.err.toStdString();
    }

    ASSERT_TRUE(monitorNotifications()) << "dbus-monitor did not start";
    std::string why;
    ASSERT_TRUE(m_app.start(&why)) << why;
    // The application takes the keys as it starts; pressed before that they reach nobody.
    ASSERT_TRUE(waitUntil(
        [&] {
            keys(QStringLiteral("ctrl+alt+k"));
            return waitUntil([&] { return active() == second; }, 2000);
        },
        40000))
        << "the keys did not make the connection the default";
    // The monitor may print a call in pieces: the body follows the title.
    const QByteArray body =
        QStringLiteral("string \"%1 is now the default connection.\"").arg(name).toUtf8();
    ASSERT_TRUE(waitUntil([&] { return seen().contains(body); }, 20000)) << seen().toStdString();
    const QByteArray wire = seen();
    EXPECT_TRUE(wire.contains("member=Notify"));
    EXPECT_TRUE(wire.contains("string \"Default Connection Changed\"")) << wire.toStdString();
}

} // namespace
