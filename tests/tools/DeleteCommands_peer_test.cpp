// svtool delete against real servers on loopback: the record's remote objects go first, then
// the record; a refused or unsafe deletion keeps the record and says why.
#include "Svtool.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/SshdPeer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUrl = QStringLiteral("https://files.example.test/up");

QString historyFile() {
    return home() + QStringLiteral("/.local/share/Skyvessel 5/History.sqlite");
}

QString sql(const QString& query) {
    return runProgram(QStringLiteral("sqlite3"), {historyFile(), query}).text();
}

// The messages of the activity log with their types, "type message" per entry.
QStringList activity() {
    ToolRun list = svtool({"activity", "list", "--json"});
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(list.out).array()) {
        const QJsonObject e = v.toObject();
        out << QStringLiteral("%1 %2")
                   .arg(e.value("type").toInteger())
                   .arg(e.value("message").toString());
    }
    return out;
}

// Uploads one file and answers its history identifier.
QString uploadOne(const QString& connection, const QString& name) {
    const QString path = writeFile(QStringLiteral("files/") + name, "\x89PNG not really");
    ToolRun run = svtool({"upload", "--connection", connection, path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return sql(QStringLiteral("select identifier from Upload order by date desc limit 1"));
}

void landingPagesOn(const QString& connection) {
    ToolRun on = svtool({"secure", "write", QStringLiteral("landingPage[%1]").arg(connection),
                         "true", "--type", "bool"});
    ASSERT_EQ(on.exitCode, 0) << on.err.toStdString();
}

class SshDelete : public ::testing::Test {
protected:
    void SetUp() override {
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_folder = m_peer.dataFolder() + QStringLiteral("/up");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    QString add(const QString& type, const QString& name) {
        ToolRun added =
            svtool({"connections", "add", type, "--name", name, "--field",
                    "hostname=127.0.0.1:" + QString::number(m_peer.port()), "--field",
                    "username=" + m_peer.user(), "--field", "savePath=" + m_folder, "--field",
                    "url=" + kUrl, "--field", "privateKeyBookmarkUrl=" + m_peer.clientKeyPath()});
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
        return added.text();
    }

    QStringList entries() const {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    SshdPeer m_peer;
    QString m_folder;
};

} // namespace

TEST_F(SshDelete, AnSftpUploadWithItsLandingPageLeavesTheServerAndThenTheHistory) {
    const QString connection = add(QStringLiteral("sftp"), QStringLiteral("Files"));
    landingPagesOn(connection);
    const QString id = uploadOne(connection, QStringLiteral("a.png"));
    ASSERT_EQ(entries().size(), 1) << "the landing-page folder";
    const QString pageFolder = m_folder + QLatin1Char('/') + entries().first();
    EXPECT_TRUE(QFileInfo::exists(pageFolder + QStringLiteral("/index.html")));

    ToolRun plan = svtool({"delete-plan", id, "--json"});
    const QJsonArray steps = QJsonDocument::fromJson(plan.out).object().value("steps").toArray();
    ASSERT_EQ(steps.size(), 3) << plan.out.toStdString();
    EXPECT_EQ(steps.at(2).toObject().value("target").toString(), pageFolder);

    ToolRun run = svtool({"delete", id});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer.logTail().toStdString();
    EXPECT_TRUE(entries().isEmpty()) << entries().join(',').toStdString();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Upload")), QStringLiteral("0"));
    const QStringList events = activity();
    EXPECT_TRUE(events.contains(QStringLiteral("2 a.png has been deleted from Files")))
        << events.join('\n').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("3 a.png has been deleted from history")))
        << events.join('\n').toStdString();
}

TEST_F(SshDelete, ScpRemovesAQuotedPathAsOnePathAndStopsAtAChangedHostKey) {
    const QString connection = add(QStringLiteral("scp-new"), QStringLiteral("Shell"));
    const QString id = uploadOne(connection, QStringLiteral("b.png"));
    ASSERT_FALSE(id.isEmpty());
    // A path that would run a second command if it reached the shell unquoted.
    // Remote commands start in the user's real home folder.
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString name = QStringLiteral("sv-pwned-%1").arg(::getpid());
    const QString marker = QString::fromLocal8Bit(pw->pw_dir) + QLatin1Char('/') + name;
    const QString odd = m_folder + QStringLiteral("/-x '; touch ") + name + QStringLiteral("; '");
    ASSERT_TRUE(QFile::copy(writeFile(QStringLiteral("scratch"), "x"), odd));
    QString quoted = odd;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    ASSERT_EQ(
        sql(QStringLiteral("update Upload set uploadedTo = '%1'; select changes()").arg(quoted)),
        QStringLiteral("1"));

    ToolRun run = svtool({"delete", id});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(odd));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QLatin1Char('/') + name));
    EXPECT_EQ(entries().size(), 1) << "the uploaded file itself was not named";

    // A second record, then the server's key changes: nothing is sent before the login.
    const QString second = uploadOne(connection, QStringLiteral("c.png"));
    ASSERT_TRUE(m_peer.regenerateHostKey().ok());
    const int accepted =
        QString::fromUtf8(readFile(m_peer.logPath())).count(QStringLiteral("Accepted"));
    EXPECT_GT(accepted, 0);
    ToolRun refused = svtool({"delete", second});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("The SSH host key has changed.")) << refused.err.toStdString();
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from Upload where identifier = '%1'").arg(second)),
        QStringLiteral("1"));
    const QString log = QString::fromUtf8(readFile(m_peer.logPath()));
    EXPECT_EQ(log.count(QStringLiteral("Accepted")), accepted) << m_peer.logTail().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Failed "))) << m_peer.logTail().toStdString();
}

TEST(FtpDelete, TheFilesGoOverExplicitTlsAndTheEmptiedFolderSilently) {
    if (!runsAsRoot())
        GTEST_SKIP() << "pure-ftpd must be started as root";
    FtpPeer::Options options;
    options.tls = FtpPeer::Tls::Required;
    FtpPeer peer(options);
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    ASSERT_TRUE(peer.placeFile(QStringLiteral("up/.keep"), {}).ok());
    qputenv("SV_EXTRA_CA_BUNDLE", peer.certificatePath().toUtf8());
    ToolRun added = svtool({"connections", "add", "ftp", "--name", "Ftp", "--field",
                            "ftp_server=127.0.0.1:" + QString::number(peer.port()), "--field",
                            "ftp_username=" + peer.user(), "--field", "ftp_path=up", "--field",
                            "ftp_url=" + kUrl, "--bool", "ftp_passive=true", "--bool",
                            "ftp_tls=true", "--secret", peer.password()});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    landingPagesOn(added.text());
    const QString id = uploadOne(added.text(), QStringLiteral("d.png"));
    const QString folder = peer.dataFolder() + QStringLiteral("/up");
    const auto names = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    ASSERT_EQ(names().size(), 1);

    ToolRun run = svtool({"delete", id});
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(names().isEmpty()) << names().join(',').toStdString();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Upload")), QStringLiteral("0"));
}

TEST_F(SshDelete, AutomaticPassesWaitOfflineThenDeleteAndAConnectionsDeletionKeepsOnlyHistoryOnes) {
    const QString connection = add(QStringLiteral("sftp"), QStringLiteral("Auto"));
    const QString first = uploadOne(connection, QStringLiteral("e.png"));
    const QString second = uploadOne(connection, QStringLiteral("f.png"));
    const QString third = uploadOne(connection, QStringLiteral("g.png"));
    ASSERT_EQ(entries().size(), 3);
    for (const QString& id : {first, second})
        ASSERT_EQ(svtool({"autodelete", "schedule", id, "--type", "2", "--days", "1"}).exitCode, 0);
    ASSERT_EQ(svtool({"autodelete", "schedule", third, "--type", "1", "--days", "1"}).exitCode, 0);
    const QString later = QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate);
    const QString dates =
        sql(QStringLiteral("select autodeleteDate from Upload where autodeleteType = 2"));

    ToolRun offline = svtool({"autodelete", "run", "--offline", "--at", later});
    EXPECT_EQ(offline.exitCode, 0) << offline.err.toStdString();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Upload")), QStringLiteral("2"))
        << "type 1 went anyway";
    EXPECT_EQ(sql(QStringLiteral("select autodeleteDate from Upload where autodeleteType = 2")),
              dates);
    EXPECT_EQ(entries().size(), 3);

    ToolRun online = svtool({"autodelete", "run", "--at", later, "--json"});
    EXPECT_EQ(online.exitCode, 0) << online.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(online.out).object().value("deletedFromServer").toInt(), 2);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Upload")), QStringLiteral("0"));
    EXPECT_EQ(entries().size(), 1) << "the history-only record's file stays";
    EXPECT_TRUE(
        activity().contains(QStringLiteral("4 g.png has been automatically deleted from history")));

    // Deleting the connection turns its server deletions into history-only ones.
    const QString fourth = uploadOne(connection, QStringLiteral("h.png"));
    const QString fifth = uploadOne(connection, QStringLiteral("i.png"));
    ASSERT_EQ(svtool({"autodelete", "schedule", fourth, "--type", "2", "--days", "3"}).exitCode, 0);
    ASSERT_EQ(svtool({"autodelete", "schedule", fifth, "--type", "1", "--days", "4"}).exitCode, 0);
    const QString before =
        sql(QStringLiteral("select autodeleteDate from Upload order by autodeleteDate"));
    ToolRun removed = svtool({"connections", "delete", connection});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(sql(QStringLiteral(
                      "select distinct autodeleteType from Upload where connectionKey = '%1' and "
                      "autodeleteType > 0")
                      .arg(connection)),
              QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("select autodeleteDate from Upload order by autodeleteDate")),
              before);
}

TEST_F(SshDelete, ABulkDeletionKeepsTheRecordWhoseFileStaysAndTellsTheOthersOnce) {
    const QString connection = add(QStringLiteral("sftp"), QStringLiteral("Files"));
    QStringList ids;
    QStringList files;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        const QStringList before = entries();
        ids << uploadOne(connection, QString::fromLatin1(name));
        for (const QString& entry : entries())
            if (!before.contains(entry))
                files << entry;
    }
    ASSERT_EQ(files.size(), 3) << entries().join(',').toStdString();
    // The last file becomes a folder with something in it: the server cannot remove it.
    const QString stuck = m_folder + QLatin1Char('/') + files.last();
    ASSERT_TRUE(QFile::remove(stuck));
    ASSERT_TRUE(QDir().mkpath(stuck));
    ASSERT_TRUE(QFile::copy(writeFile(QStringLiteral("inside"), "x"), stuck + QStringLiteral("/inside")));

    const QString notifications = home() + QStringLiteral("/bulk-notifications.jsonl");
    const QString alerts = home() + QStringLiteral("/bulk-alerts.jsonl");
    qputenv("SV_NOTIFICATION_LOG", notifications.toUtf8());
    qputenv("SV_ALERT_LOG", alerts.toUtf8());
    ToolRun run = svtool(QStringList{"history", "delete-server"} + ids);
    qunsetenv("SV_NOTIFICATION_LOG");
    qunsetenv("SV_ALERT_LOG");
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << m_peer.logTail().toStdString();
    EXPECT_EQ(run.text(), QStringLiteral("%1 deleted\n%2 deleted\n%3 kept").arg(ids[0], ids[1], ids[2]));
    EXPECT_EQ(entries(), QStringList{files.last()});
    EXPECT_EQ(sql(QStringLiteral("select identifier from Upload")), ids[2]);
    const QStringList events = activity();
    EXPECT_TRUE(events.contains(QStringLiteral("3 a.png has been deleted from history"))) << events.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(), [](const QString& e) {
        return e.contains(QStringLiteral("Failed to delete")) && e.contains(QStringLiteral("c.png"));
    })) << events.join('\n').toStdString();
    EXPECT_TRUE(jsonLines(alerts).isEmpty());
    int ends = 0;
    for (const QJsonObject& line : jsonLines(notifications))
        ends += line.value(QStringLiteral("name")).toString() == QLatin1String("uploadEndDone") ? 1 : 0;
    EXPECT_EQ(ends, 1);
}
