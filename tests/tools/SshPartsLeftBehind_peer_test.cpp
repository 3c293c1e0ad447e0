// An SFTP or SCP upload that did not end leaves its hidden part file on the server (real sshd):
// killed in the middle of the transfer, or its connection cut. The part is remembered, and the
// next upload to that connection removes it, once logged in, while a file of the part's form that
// no upload made stays.
#include "Svtool.h"
#include "peers/CuttingProxy.h"
#include "peers/SshdPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QStringList partsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.sv-*.part")}, QDir::Files | QDir::Hidden);
}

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

} // namespace

TEST(SshPartsLeftBehind, TheNextUploadToTheConnectionRemovesThem) {
    SshdPeer ssh;
    const Status started = ssh.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    CuttingProxy proxy(ssh.port());
    ASSERT_TRUE(proxy.start().ok());
    const QString folder = ssh.dataFolder() + QStringLiteral("/up");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto add = [&](const QString& type, int port) {
        const ToolRun added = svtool({"connections", "add", type, "--name", "up", "--field",
                                      "hostname=127.0.0.1:" + QString::number(port), "--field",
                                      "username=" + ssh.user(), "--field", "savePath=" + folder,
                                      "--field", "url=https://up.test", "--field",
                                      "privateKeyBookmarkUrl=" + ssh.clientKeyPath(), "--field",
                                      "publicKeyBookmarkUrl=" + ssh.clientKeyPath() + ".pub"});
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
        return added.text();
    };
    // A file of the part's form that no upload of this connection made.
    const QString foreign = folder + QStringLiteral("/.keep.txt.sv-abc123.part");
    QFile::copy(writeFile("src/keep", "keep"), foreign);

    struct Row {
        const char* how;
        QString type;
        QString connection;
        bool killed;
    };
    std::vector<Row> rows;
    for (const QString type : {"sftp", "scp-new", "scp"}) {
        rows.push_back({"killed mid-transfer", type, add(type, ssh.port()), true});
        rows.push_back({"connection cut", type, add(type, proxy.port()), false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type.toStdString() + ", " + row.how);
        const QString big =
            bigFile(QStringLiteral("big-%1.bin").arg(row.connection.left(8)), qint64(256) << 20);
        const bool killed = row.killed;
        proxy.cutAfter(killed ? -1 : 8 << 20);
        QProcess upload;
        upload.start(programPath("svtool"), {"upload", "--connection", row.connection, big});
        ASSERT_TRUE(upload.waitForStarted());
        QString part;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const QString& p : partsIn(folder))
                    if (folder + "/" + p != foreign && QFileInfo(folder + "/" + p).size() > 0)
                        part = folder + "/" + p;
                return !part.isEmpty() || upload.state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_FALSE(part.isEmpty()) << upload.readAllStandardError().toStdString();
        if (killed) {
            ::kill(pid_t(upload.processId()), SIGKILL);
            ASSERT_FALSE(QFileInfo::exists(folder + "/" + QFileInfo(big).fileName()))
                << "the upload ended before it was killed";
        }
        upload.waitForFinished(60000);
        EXPECT_FALSE(upload.exitStatus() == QProcess::NormalExit && upload.exitCode() == 0)
            << "the upload did not end";
        ASSERT_TRUE(QFileInfo::exists(part)) << "the part stays on the server";

        proxy.cutAfter(-1);
        const ToolRun next =
            svtool({"upload", "--connection", row.connection, writeFile("src/next.txt", "next")});
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString() << next.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(part)) << "the next upload removed the part";
        EXPECT_TRUE(QFileInfo::exists(folder + "/next.txt"));
        EXPECT_TRUE(QFileInfo::exists(foreign));
        EXPECT_EQ(partsIn(folder), QStringList{QFileInfo(foreign).fileName()});
        EXPECT_EQ(svtool({"defaults", "read", "sftpPartsInTransfer"}).text(), QString());
        QFile::remove(folder + "/next.txt");
    }
}
