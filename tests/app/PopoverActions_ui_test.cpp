// Row-menu actions sent to the running application with `skyvessel --popover-action`: the
// clipboard is the application's, so the copied key is what another program reads from it, and
// a link without a key gives the alert in the application's alert log.
#include "TestEnvironment.h"
#include "app/SingleInstance.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using sv::test::runProcess;

QProcessEnvironment desktopEnvironment(const QString& alertLog) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("SV_ALERT_LOG"), alertLog);
    return env;
}

class PopoverActions : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
        m_alerts = sv::test::writeFile(QStringLiteral("alerts.jsonl"), {});
        sv::HistoryStore& store = sv::VXCoreDataService::historyStore();
        ASSERT_TRUE(store.isOpen());
        m_keyed = add(store, QStringLiteral("secret.txt"),
                      QStringLiteral("https://l.example/p/abc#dec=K3y-42"));
        m_plain =
            add(store, QStringLiteral("plain.txt"), QStringLiteral("https://l.example/p/def"));

        for (const char* key : {"hasAcceptedEula", "WelcomeSkyvessel5Seen"})
            ASSERT_EQ(tool({"defaults", "write", key, "true", "--type", "bool"}), 0);
        m_app.setProcessEnvironment(desktopEnvironment(m_alerts));
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
        ASSERT_TRUE(m_app.waitForStarted());
        ASSERT_TRUE(sv::test::waitUntil(
            [] { return QFile::exists(sv::SingleInstance::socketPath()); }, 30000));
    }
    void TearDown() override {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(5000))
                m_app.kill();
            m_app.waitForFinished(2000);
        }
    }
    static QString add(sv::HistoryStore& store, const QString& name, const QString& url) {
        sv::HistoryStore::UploadPtr u = store.newUpload();
        u->identifier = QStringLiteral("popover-action-") + name;
        u->originalFilename = name;
        u->url = url;
        u->directUrl = url;
        u->uploadType = QStringLiteral("sftp");
        u->uploadedTo = QStringLiteral("sftp test");
        u->date = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(bool(store.save()));
        return u->identifier;
    }
    int tool(const QStringList& args) {
        return runProcess(sv::test::programPath(QStringLiteral("svtool")), args, {}, false,
                          desktopEnvironment(m_alerts))
            .exitCode;
    }
    int action(const QString& id, const QString& name) {
        return runProcess(sv::test::programPath(QStringLiteral("skyvessel")),
                          {QStringLiteral("--popover-action"), id, name}, {}, false,
                          desktopEnvironment(m_alerts))
            .exitCode;
    }
    static QString clipboard() {
        return runProcess(QStringLiteral("xclip"),
                          {QStringLiteral("-o"), QStringLiteral("-selection"),
                           QStringLiteral("clipboard")})
            .text();
    }

    QProcess m_app;
    QString m_alerts, m_keyed, m_plain;
};

TEST_F(PopoverActions, TheKeyReachesTheClipboardAndALinkWithoutOneGivesTheAlert) {
    ASSERT_EQ(action(m_keyed, QStringLiteral("copyEncKey")), 0);
    EXPECT_TRUE(sv::test::waitUntil([] { return clipboard() == QStringLiteral("K3y-42"); }, 10000))
        << clipboard().toStdString();

    ASSERT_EQ(action(m_plain, QStringLiteral("copyEncKey")), 0);
    EXPECT_TRUE(sv::test::waitUntil(
        [this] {
            return QString::fromUtf8(sv::test::readFile(m_alerts))
                .contains(QStringLiteral("Failed to read decryption key for plain.txt"));
        },
        10000));
    EXPECT_EQ(clipboard(), QStringLiteral("K3y-42"));
}

} // namespace
