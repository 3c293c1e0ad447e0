// One upload as the desktop sees it: the application's own end-of-upload wiring, a notification
// daemon on the session bus watched by dbus-monitor, and the X clipboard read back by xclip.

#include "app/AppStartup.h"
#include "fakes/FakeNotificationServer.h"
#include "platform/Clipboard.h"
#include "store/HistoryStore.h"
#include "support/ProcessRun.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace sv {
namespace {

class UploadDesktop : public test::UploadFixture {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected() || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a session bus and an X display (scripts/test provides both)";
        for (const char* tool : {"dbus-monitor", "xclip", "sqlite3"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        ASSERT_TRUE(m_server.start());
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"),
                         QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'")});
        ASSERT_TRUE(m_monitor.waitForStarted());
        // dbus-monitor prints the bus's greeting once it listens.
        ASSERT_TRUE(test::waitUntil([this] { return m_monitor.bytesAvailable() > 0 || m_monitor.waitForReadyRead(50); }, 10000));
        AppStartup::installUploadEnd();
        localbranch::registerLocalFolderBranch();
    }
    void TearDown() override {
        if (m_monitor.state() != QProcess::NotRunning) {
            m_monitor.kill();
            m_monitor.waitForFinished();
        }
        UploadCompletion::setUploadEndHandler({});
        UploadCompletion::setNotifier({});
        UploadBranchRegistry::shared().unregisterBranch(localbranch::kType);
        if (!IsSkipped())
            UploadFixture::TearDown();
    }

    test::FakeNotificationServer m_server;
    QProcess m_monitor;
};

TEST_F(UploadDesktop, TheLinkReachesTheClipboardAndTheNotificationTheBus) {
    const QString out = test::home() + QStringLiteral("/published");
    const QString key = addConnection(localbranch::kType, {{QStringLiteral("savePath"), out}});
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const QString png = test::home() + QStringLiteral("/a.png");
    ASSERT_TRUE(image.save(png, "PNG"));

    start(png, key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(m_results[0].success);
    const QString link = QUrl::fromLocalFile(out + QStringLiteral("/a.png")).toString();
    EXPECT_EQ(m_results[0].link, link);

    // Other test programs share the session bus and may notify too: look for this upload's.
    const auto ours = [this]() -> std::optional<test::NotifyCall> {
        for (const test::NotifyCall& call : m_server.calls())
            if (call.summary == QLatin1String("a.png"))
                return call;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return ours().has_value(); }, 20000));
    EXPECT_EQ(ours()->body, QStringLiteral("File successfully uploaded!"));
    // Another program's notification may come first with the same body: wait for this one's.
    QByteArray monitored;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            monitored += m_monitor.readAllStandardOutput();
            return monitored.contains("string \"a.png\"") && monitored.contains("File successfully uploaded!");
        },
        10000))
        << monitored.toStdString();

    ASSERT_TRUE(test::waitUntil([&] { return Clipboard::shared()->text() == link; }, 10000));
    EXPECT_EQ(QString::fromUtf8(test::runServingEvents(QStringLiteral("xclip"),
                                                 {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                  QStringLiteral("clipboard")})),
              link);

    ASSERT_TRUE(test::waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000));
    settle();
    EXPECT_EQ(test::runProcess(QStringLiteral("sqlite3"),
                               {HistoryStore::storeUrl(),
                                QStringLiteral("select length(identifier), originalFilename, isImage, "
                                               "hex(substr(previewImage, 1, 2)) from Upload")})
                  .text(),
              QStringLiteral("32|a.png|1|FFD8"));
}

} // namespace
} // namespace sv
