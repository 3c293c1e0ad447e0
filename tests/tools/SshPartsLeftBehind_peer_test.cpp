// An SFTP or SCP upload that did not end leaves its hidden part file on the server (real sshd):
// killed in the middle of the transfer, or its connection cut. The part is remembered, and the
// next upload to that connection removes it, once logged in, as does the application's next
// start; a file of the part's form that no upload made stays.
#include "Svtool.h"
#include "app/RunningApp.h"
#include "peers/CuttingProxy.h"
#include "peers/SshdPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

QString bigFile(const QString& name, qint64 size) {
    const QString path = home() + QStringLiteral("/src/") + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'x');
    for (qint64 written = 0; written < size; written += block.size())
        f.write(block);
    return path;
}

class SshPartsLeftBehind : public ::testing::Test {
protected:
    void SetUp() override {
        const Status started = m_ssh.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_proxy = std::make_unique<CuttingProxy>(m_ssh.port());
        ASSERT_TRUE(m_proxy->start().ok());
        m_folder = m_ssh.dataFolder() + QStringLiteral("/up");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // A file of the part's form that no upload of these connections made.
        m_foreign = m_folder + QStringLiteral("/.keep.txt.sv-abc123.part");
        QFile::copy(writeFile("src/keep", "keep"), m_foreign);
    }

    QString add(const QString& type, int port) {
        const ToolRun added = svtool({"connections", "add", type, "--name", "up", "--field",
                                      "hostname=127.0.0.1:" + QString::number(port), "--field",
                                      "username=" + m_ssh.user(), "--field", "savePath=" + m_folder,
                                      "--field", "url=https://up.test", "--field",
                                      "privateKeyBookmarkUrl=" + m_ssh.clientKeyPath(), "--field",
                                      "publicKeyBookmarkUrl=" + m_ssh.clientKeyPath() + ".pub"});
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
        return added.text();
    }

    QStringList parts() const {
        return QDir(m_folder).entryList({QStringLiteral(".*.sv-*.part")},
                                        QDir::Files | QDir::Hidden);
    }

    // Starts an upload of a big file and kills it, or has its connection cut, once its part is
    // on the server; the part's path.
    QString leavePart(const QString& connection, bool killed) {
        const QString big =
            bigFile(QStringLiteral("big-%1.bin").arg(connection.left(8)), qint64(256) << 20);
        m_proxy->cutAfter(killed ? -1 : 8 << 20);
        QProcess upload;
        upload.start(programPath("svtool"), {"upload", "--connection", connection, big});
        EXPECT_TRUE(upload.waitForStarted());
        QString part;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const QString& p : parts())
                    if (m_folder + "/" + p != m_foreign && QFileInfo(m_folder + "/" + p).size() > 0)
                        part = m_folder + "/" + p;
                return !part.isEmpty() || upload.state() == QProcess::NotRunning;
            },
            60000));
        EXPECT_FALSE(part.isEmpty()) << upload.readAllStandardError().toStdString();
        if (killed && !part.isEmpty()) {
            ::kill(pid_t(upload.processId()), SIGKILL);
            EXPECT_FALSE(QFileInfo::exists(m_folder + "/" + QFileInfo(big).fileName()))
                << "the upload ended before it was killed";
        }
        upload.waitForFinished(60000);
        EXPECT_FALSE(upload.exitStatus() == QProcess::NormalExit && upload.exitCode() == 0)
            << "the upload did not end";
        EXPECT_TRUE(QFileInfo::exists(part)) << "the part stays on the server";
        m_proxy->cutAfter(-1);
        return part;
    }

    // Only the foreign part is left, and nothing is remembered.
    void expectOnlyTheForeignPart() {
        EXPECT_TRUE(QFileInfo::exists(m_foreign));
        EXPECT_EQ(parts(), QStringList{QFileInfo(m_foreign).fileName()});
        EXPECT_EQ(svtool({"defaults", "read", "sftpPartsInTransfer"}).text(), QString());
    }

    SshdPeer m_ssh;
    std::unique_ptr<CuttingProxy> m_proxy;
    QString m_folder;
    QString m_foreign;
};

} // namespace

TEST_F(SshPartsLeftBehind, TheNextUploadToTheConnectionRemovesThem) {
    struct Row {
        const char* how;
        QString type;
        QString connection;
        bool killed;
    };
    std::vector<Row> rows;
    for (const QString type : {"sftp", "scp-new", "scp"}) {
        rows.push_back({"killed mid-transfer", type, add(type, m_ssh.port()), true});
        rows.push_back({"connection cut", type, add(type, m_proxy->port()), false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type.toStdString() + ", " + row.how);
        const QString part = leavePart(row.connection, row.killed);
        ASSERT_FALSE(part.isEmpty());
        const ToolRun next =
            svtool({"upload", "--connection", row.connection, writeFile("src/next.txt", "next")});
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString() << next.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(part)) << "the next upload removed the part";
        EXPECT_TRUE(QFileInfo::exists(m_folder + "/next.txt"));
        expectOnlyTheForeignPart();
        QFile::remove(m_folder + "/next.txt");
    }
}

TEST_F(SshPartsLeftBehind, TheApplicationsNextStartRemovesThem) {
    QStringList left;
    for (const QString type : {"sftp", "scp-new"}) {
        left << leavePart(add(type, m_ssh.port()), true);
        ASSERT_FALSE(left.last().isEmpty()) << type.toStdString();
    }
    RunningApp app;
    std::string why;
    ASSERT_TRUE(app.start(&why)) << why;
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::none_of(left.cbegin(), left.cend(),
                                [](const QString& part) { return QFileInfo::exists(part); });
        },
        30000))
        << left.join(' ').toStdString();
    expectOnlyTheForeignPart();
}
