// `sv` against the running application: a connection asked for by name gets the file, a name no
// connection has is refused before anything is uploaded, an upload on a machine with no sync
// folder leaves no sync error in the log, a failed upload says why, and the status is in words.
#include "RunningApp.h"
#include "peers/PeerProcess.h"
#include "peers/SshdPeer.h"
#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

class SvCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"secret-tool"}, &why))
            GTEST_SKIP() << why;
        m_app.environment().insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_port = freeLoopbackPort();
        m_app.environment().insert("SV_LOCAL_ENDPOINT_PORT", QString::number(m_port));
        for (const QString& name : {QStringLiteral("Here"), QStringLiteral("There")}) {
            m_folders[name] = makeFolder(name);
            const ProcessRun added = m_app.svtool({"connections", "add", "local", "--name", name,
                                                   "--field", "savePath=" + m_folders[name]});
            ASSERT_EQ(added.exitCode, 0) << added.text().toStdString();
        }
        ASSERT_TRUE(m_app.start(&why)) << why;
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        m_file = home() + "/shot.png";
        ASSERT_TRUE(picture.save(m_file, "PNG"));
    }
    int uploads() const {
        const ProcessRun run = m_app.svtool({"history", "list", "--json"});
        return run.exitCode == 0 ? int(QJsonDocument::fromJson(run.out).array().size()) : -1;
    }
    RunningApp m_app;
    QHash<QString, QString> m_folders;
    QString m_file;
    quint16 m_port = 0;
};

TEST_F(SvCommand, ANamedConnectionGetsTheFileAndAnUnknownNameIsRefused) {
    const ProcessRun there = m_app.sv({"--connection", "There", m_file});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    EXPECT_TRUE(there.text().startsWith("file://")) << there.text().toStdString();
    EXPECT_EQ(QDir(m_folders["There"]).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(m_folders["Here"]).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(uploads(), 1);

    const ProcessRun nowhere = m_app.sv({"--connection", "Nowhere", m_file});
    EXPECT_EQ(nowhere.exitCode, 2);
    const QString said = QString::fromUtf8(nowhere.err);
    EXPECT_TRUE(said.contains("sv: no connection is named Nowhere")) << said.toStdString();
    EXPECT_TRUE(said.contains("Here") && said.contains("There")) << "the names it knows are listed";
    EXPECT_TRUE(nowhere.out.isEmpty());
    EXPECT_EQ(uploads(), 1) << "nothing went to the default connection";
    EXPECT_TRUE(QDir(m_folders["Here"]).entryList(QDir::Files).isEmpty());
}

TEST_F(SvCommand, WithoutASyncFolderAnUploadLogsNoSyncError) {
    const ProcessRun uploaded = m_app.sv({m_file});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    ASSERT_EQ(uploads(), 1);
    const QString log = RunningApp::logText();
    ASSERT_FALSE(log.isEmpty()) << "the application keeps a log";
    for (const char* noise : {"Joining failed", "Could not leech", "Connections dict empy"})
        EXPECT_FALSE(log.contains(QLatin1String(noise))) << noise;
}

TEST_F(SvCommand, TheStatusIsASummaryAndTheEndpointsObjectWithJson) {
    const auto answered = [&] { return m_app.sv({"--status", "--json"}).exitCode == 0; };
    ASSERT_TRUE(waitUntil(answered, 15000)) << "the endpoint is up";
    const ProcessRun json = m_app.sv({"--status", "--json"});
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(object.value("version").toString(), "5.0.0 (1)") << json.out.toStdString();
    EXPECT_TRUE(object.contains("ask") && object.contains("html")) << json.out.toStdString();

    const ProcessRun words = m_app.sv({"--status"});
    ASSERT_EQ(words.exitCode, 0) << words.err.toStdString();
    EXPECT_EQ(words.text(),
              QStringLiteral("Skyvessel 5.0.0 (1) is running; its local endpoint answers on port "
                             "%1.\nAsks for a connection before each upload: no\nUploads rich "
                             "text as HTML: no")
                  .arg(m_port));

    m_app.stop();
    const ProcessRun stopped = m_app.sv({"--status"});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.out.isEmpty());
    EXPECT_TRUE(stopped.err.startsWith(
        QStringLiteral("sv: Skyvessel does not answer on port %1").arg(m_port).toUtf8()))
        << stopped.err.toStdString();
}

// What the alert of a failed upload says is what sv says on standard error: a server whose host
// key changed, and a folder that cannot be made.
TEST(SvFailure, AFailedUploadSaysWhyOnStandardError) {
    std::string why;
    if (!RunningApp::hasTools({"secret-tool"}, &why))
        GTEST_SKIP() << why;
    SshdPeer ssh;
    ASSERT_TRUE(ssh.start().ok());
    const QString served = ssh.dataFolder() + "/www";
    ASSERT_TRUE(QDir().mkpath(served));
    RunningApp app;
    app.environment().insert("SV_ENABLE_LOCAL_BRANCH", "1");
    const QString blocked = writeFile("blocked", "a file where a folder is asked for");
    ASSERT_TRUE(app.svtoolAll(
        {{"connections", "add", "sftp", "--name", "Server", "--field",
          "hostname=127.0.0.1:" + QString::number(ssh.port()), "--field", "username=" + ssh.user(),
          "--field", "savePath=" + served, "--field", "url=http://127.0.0.1/www", "--field",
          "privateKeyBookmarkUrl=" + ssh.clientKeyPath()},
         {"connections", "add", "local", "--name", "Blocked", "--field",
          "savePath=" + blocked + "/inside"}},
        &why))
        << why;
    ASSERT_TRUE(app.start(&why)) << why;
    const QString file = writeFile("files/report.txt", "report");
    // The first upload takes the server's key.
    const ProcessRun first = app.sv({"--connection", "Server", file});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(served + "/report.txt"));
    QFile::remove(served + "/report.txt");
    ASSERT_TRUE(ssh.regenerateHostKey().ok());

    const struct {
        const char* connection;
        QString reason;
    } cases[] = {
        {"Server", QStringLiteral("The SSH host key has changed. The host key for 127.0.0.1 has "
                                  "changed.")},
        {"Blocked", QStringLiteral("Unable to upload file to the local folder: The folder \"%1\" "
                                   "could not be made.")
                        .arg(blocked + "/inside")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        const ProcessRun failed = app.sv({"--connection", c.connection, file});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
        const QString said = QString::fromUtf8(failed.err);
        EXPECT_TRUE(said.startsWith("sv: " + file + ": " + c.reason)) << said.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(served + "/report.txt")) << "nothing reached the new server";
}

} // namespace
} // namespace sv::test
