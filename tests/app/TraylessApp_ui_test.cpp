// The application on a desktop with no tray (no StatusNotifierItem watcher on the bus, no XEmbed
// tray on the display) and no notification server: it starts as a window of its own with the
// popover's content and the tray menu, a second start brings that window back after it was
// closed, and a file uploaded while it runs shows its link in a short-lived window at the top
// right, the log saying once that notifications are unavailable.
#include "OwnDisplayApp.h"
#include "platform/SystemTrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class TraylessApp : public OwnDisplayApp {
protected:
    void SetUp() override {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        ASSERT_TRUE(bus);
        if (sv::systemtray::statusNotifierWatcherPresent())
            GTEST_SKIP() << "another test's tray watcher is on the session bus";
        if (bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")))
            GTEST_SKIP() << "another test's notification server is on the session bus";
        // Nor can one be started on demand: a notification daemon the machine has installed
        // would start and answer (or fail) in its place.
        ASSERT_FALSE(bus->activatableServiceNames().value().contains(
            QStringLiteral("org.freedesktop.Notifications")))
            << "the session bus starts a notification server (run the tests in "
               "scripts/test-session)";
        m_app.environment().insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
        OwnDisplayApp::SetUp();
    }
    QList<QStringList> moreSetUp() const override {
        return {{"connections", "add", "local", "--name", "Here", "--field", "savePath=" + published()}};
    }
    static QString published() { return home() + QStringLiteral("/published"); }
};

TEST_F(TraylessApp, StartsAsAWindowThatASecondStartBringsBackAndShowsAnUploadsLink) {
    // The window is there from the start, named so a window list finds it, with the tray menu.
    qulonglong window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = windowNamed(QStringLiteral("Skyvessel"))) != 0; }, 20000))
        << m_app.output().toStdString();
    const QString classes = x({"search", "--onlyvisible", "--class", "skyvessel"}).text();
    EXPECT_TRUE(classes.split('\n').contains(QString::number(window))) << classes.toStdString();
    EXPECT_TRUE(RunningApp::logText().contains(QStringLiteral("No system tray: Skyvessel shows its window")));

    // Closed with Ctrl+W, it comes back when the program is started again.
    ASSERT_TRUE(keysIn(window, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(waitUntil([&] { return windowNamed(QStringLiteral("Skyvessel")) == 0; }, 10000));
    const ProcessRun again = m_app.run(programPath("skyvessel"), {});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return (window = windowNamed(QStringLiteral("Skyvessel"))) != 0; }, 20000));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == window; })) << "the window is raised and active";

    // Two uploads while it runs: each lands and shows its link in a window of its own.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = home() + QStringLiteral("/trayless.png");
    ASSERT_TRUE(picture.save(file, "PNG"));
    QStringList seen;
    const auto notices = [&] {
        return x({"search", "--onlyvisible", "--name", "^trayless\\.png$"}).text().split('\n', Qt::SkipEmptyParts);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const ProcessRun uploaded = m_app.sv({file});
        ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
        const QString link = uploaded.text().trimmed();
        ASSERT_TRUE(link.startsWith(QStringLiteral("file://"))) << link.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QUrl(link).toLocalFile())) << link.toStdString();
        QString notice;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const QString& id : notices())
                    if (!seen.contains(id))
                        notice = id;
                return !notice.isEmpty();
            },
            20000))
            << "no window shows the upload's result";
        seen << notice;
    }
    const QString log = RunningApp::logText();
    EXPECT_EQ(log.count(QStringLiteral("Notifications are unavailable")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Error posting user notification")));
}

} // namespace
