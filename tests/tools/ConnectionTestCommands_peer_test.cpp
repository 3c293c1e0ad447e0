// svtool connections test: several connections tested side by side in one process, every report
// a JSON line carrying its run's testId, and an exit status that sums the runs up.
#include "Svtool.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/SshdPeer.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QList<QJsonObject> lines(const ToolRun& run) {
    QList<QJsonObject> out;
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(line);
        EXPECT_TRUE(json.isObject()) << "not a JSON line: " << line.toStdString();
        out << json.object();
    }
    return out;
}

QString add(const QStringList& arguments) {
    ToolRun added = svtool(QStringList{"connections", "add"} + arguments);
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    return added.text();
}

} // namespace

TEST(ConnectionTestCommand, AnSftpAndAnFtpTestRunSideBySideAndEndOnceEach) {
    if (!runsAsRoot())
        GTEST_SKIP() << "pure-ftpd must be started as root";
    SshdPeer ssh;
    ASSERT_TRUE(ssh.start().ok());
    FtpPeer ftp;
    ASSERT_TRUE(ftp.start().ok());
    const QString folder = ssh.dataFolder() + QStringLiteral("/site");
    ASSERT_TRUE(QDir().mkpath(folder));

    const QString sftpKey = add(
        {"sftp", "--name", "site", "--field", "hostname=127.0.0.1:" + QString::number(ssh.port()),
         "--field", "username=" + ssh.user(), "--field", "savePath=" + folder + "/%year%",
         "--field", "url=https://site.test/%year%", "--field",
         "privateKeyBookmarkUrl=" + ssh.clientKeyPath()});
    const QString ftpKey = add({"ftp", "--name", "ftp", "--field",
                                "ftp_server=127.0.0.1:" + QString::number(ftp.port()), "--field",
                                "ftp_username=" + ftp.user(), "--field", "ftp_url=https://ftp.test",
                                "--bool", "ftp_passive=true", "--secret", "not the password"});

    // A good FTP test prints nothing of its own between the reports.
    const QString goodFtp = add(
        {"ftp", "--name", "ftp", "--field", "ftp_server=127.0.0.1:" + QString::number(ftp.port()),
         "--field", "ftp_username=" + ftp.user(), "--field", "ftp_url=https://ftp.test", "--bool",
         "ftp_passive=true", "--secret", ftp.password()});
    ToolRun good = svtool({"connections", "test", goodFtp, "--json"});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(lines(good).size(), 2) << good.out.toStdString();

    ToolRun run = svtool({"connections", "test", sftpKey, ftpKey, "--json", "--wait", "60"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();

    QHash<QString, QList<QJsonObject>> byRun;
    for (const QJsonObject& line : lines(run))
        byRun[line.value("testId").toString()] << line;
    ASSERT_EQ(byRun.size(), 2) << run.out.toStdString();
    QHash<QString, QJsonObject> finals;
    for (auto it = byRun.cbegin(); it != byRun.cend(); ++it) {
        const QList<QJsonObject>& reports = it.value();
        EXPECT_EQ(reports.front().value("progressText").toString(), "Credentials found...");
        int count = 0;
        for (const QJsonObject& r : reports)
            if (r.value("success").toBool() || r.value("failure").toBool()) {
                ++count;
                finals.insert(r.value("connection").toString(), r);
            }
        EXPECT_EQ(count, 1) << run.out.toStdString();
    }
    ASSERT_TRUE(finals.contains(sftpKey) && finals.contains(ftpKey)) << run.out.toStdString();
    const QJsonObject sftp = finals.value(sftpKey);
    EXPECT_TRUE(sftp.value("success").toBool()) << run.out.toStdString();
    const QString year = QString::number(QDate::currentDate().year());
    const QString url = sftp.value("url").toString();
    EXPECT_TRUE(url.startsWith("https://site.test/" + year + "/test-connection-"))
        << url.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + year + "/" + url.section('/', -1)));
    const QJsonObject ftpReport = finals.value(ftpKey);
    EXPECT_TRUE(ftpReport.value("failure").toBool());
    EXPECT_EQ(ftpReport.value("progressText").toString(),
              "Skyvessel was unable to upload the test file to the FTP server.");
}

TEST(ConnectionTestCommand, ExitStatusesForSuccessAndForRunsWithoutAFinalReport) {
    SshdPeer ssh;
    ASSERT_TRUE(ssh.start().ok());
    const QString sftpKey = add(
        {"sftp", "--name", "site", "--field", "hostname=127.0.0.1:" + QString::number(ssh.port()),
         "--field", "username=" + ssh.user(), "--field", "savePath=" + ssh.dataFolder(), "--field",
         "url=https://site.test", "--field", "privateKeyBookmarkUrl=" + ssh.clientKeyPath()});
    ToolRun ok = svtool({"connections", "test", sftpKey, "--json"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString() << ok.out.toStdString();

    // A type without a test reports "Credentials found..." and nothing more.
    const QString pcloud = add({"pcloud", "--name", "p"});
    ToolRun silent = svtool({"connections", "test", pcloud, "--json", "--wait", "1"});
    EXPECT_EQ(silent.exitCode, 2) << silent.err.toStdString();
    const QList<QJsonObject> reports = lines(silent);
    ASSERT_EQ(reports.size(), 1) << silent.out.toStdString();
    EXPECT_EQ(reports.front().value("progressText").toString(), "Credentials found...");
    EXPECT_EQ(reports.front().value("connection").toString(), pcloud);
}
