// svtool delete and presign-record on records of the S3 family, against s3rver behind its
// signature-checking front (tests/peers/S3Peer.h).
#include "Svtool.h"
#include "peers/S3Peer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString historyFile() {
    return home() + QStringLiteral("/.local/share/Skyvessel 5/History.sqlite");
}

QString sql(const QString& query) {
    return runProgram(QStringLiteral("sqlite3"), {historyFile(), query}).text();
}

QStringList activity() {
    QStringList out;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(svtool({"activity", "list", "--json"}).out).array())
        out << v.toObject().value("message").toString();
    return out;
}

class S3Delete : public ::testing::Test {
protected:
    void start(bool anonymousReads = true) {
        S3Peer::Options options;
        options.anonymousReads = anonymousReads;
        m_peer = std::make_unique<S3Peer>(options);
        const Status started = m_peer->start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    }

    QString add(const QString& type, const QString& name, const QStringList& extra = {}) {
        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_peer->port());
        ToolRun added = svtool(QStringList{"connections",
                                           "add",
                                           type,
                                           "--name",
                                           name,
                                           "--field",
                                           "s3_bucket=" + m_peer->bucket(),
                                           "--field",
                                           "customs3_server=" + server,
                                           "--field",
                                           "customs3_region=" + m_peer->region(),
                                           "--field",
                                           "s3_region=" + server,
                                           "--field",
                                           "s3_access_key=" + m_peer->accessKey(),
                                           "--bool",
                                           "s3_pathStyle=true",
                                           "--bool",
                                           "s3_ssl=false",
                                           "--secret",
                                           m_peer->secretKey()} +
                               extra);
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
        return added.text();
    }

    QString upload(const QString& connection, const QString& name) {
        const QString path = writeFile(QStringLiteral("files/") + name, "\x89PNG not really");
        ToolRun run = svtool({"upload", "--connection", connection, path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return sql(QStringLiteral("select identifier from Upload order by date desc limit 1"));
    }

    std::unique_ptr<S3Peer> m_peer;
};

} // namespace

TEST_F(S3Delete, AMinioObjectIsDeletedAndAStoppedStoreKeepsTheRecord) {
    start();
    const QString connection = add(QStringLiteral("minio"), QStringLiteral("Bucket"));
    const QString first = upload(connection, QStringLiteral("a.png"));
    const QString key =
        sql(QStringLiteral("select uploadedTo from Upload where identifier = '%1'").arg(first));
    ASSERT_TRUE(QFileInfo::exists(m_peer->storedObjectPath(key)));
    ToolRun run = svtool({"delete", first});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer->logTail().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_peer->storedObjectPath(key)));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Upload")), QStringLiteral("0"));
    EXPECT_TRUE(activity().contains(QStringLiteral("a.png has been deleted from Bucket")));

    const QString second = upload(connection, QStringLiteral("b.png"));
    const QString secondKey =
        sql(QStringLiteral("select uploadedTo from Upload where identifier = '%1'").arg(second));
    m_peer->stop();
    const QString alertLog = home() + QStringLiteral("/alerts.jsonl");
    qputenv("SV_ALERT_LOG", alertLog.toUtf8());
    ToolRun failed = svtool({"delete", second});
    qunsetenv("SV_ALERT_LOG");
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from Upload where identifier = '%1'").arg(second)),
        QStringLiteral("1"));
    const QStringList events = activity();
    EXPECT_TRUE(events.contains(QStringLiteral("Failed to delete %1 from Bucket").arg(secondKey)))
        << events.join('\n').toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("b.png has been deleted from Bucket")));
    const QList<QByteArray> lines = readFile(alertLog).trimmed().split('\n');
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(last.value("title").toString(), QStringLiteral("An error occurred!"));
    EXPECT_EQ(last.value("text").toString(),
              QStringLiteral("The shared file could not be deleted from Minio."));
}

TEST_F(S3Delete, AnIncompleteConnectionStopsBeforeSendingAndLeavesTheUploadFlag) {
    start();
    const QString minio = add(QStringLiteral("minio"), QStringLiteral("Bucket"));
    const QString id = upload(minio, QStringLiteral("c.png"));
    ToolRun s3 = svtool({"connections", "add", "s3", "--name", "No bucket", "--field",
                         "s3_access_key=AK", "--secret", "S"});
    ASSERT_EQ(s3.exitCode, 0) << s3.err.toStdString();
    ASSERT_EQ(sql(QStringLiteral(
                      "update Upload set uploadType = 's3', connectionKey = '%1'; select changes()")
                      .arg(s3.text())),
              QStringLiteral("1"));
    ASSERT_EQ(svtool({"defaults", "write", "isUploading", "true", "--type", "bool"}).exitCode, 0);
    const int requests = int(readFile(m_peer->logPath()).count("DELETE"));

    ToolRun run = svtool({"delete", id, "--unattended"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Required credentials are missing.")) << run.err.toStdString();
    EXPECT_EQ(svtool({"defaults", "read", "isUploading"}).text(), QStringLiteral("true"));
    EXPECT_EQ(int(readFile(m_peer->logPath()).count("DELETE")), requests);
}

TEST_F(S3Delete, APresignedRecordGetsAFreshSevenDayLinkThatTheStoreAccepts) {
    start(false);
    const QString connection =
        add(QStringLiteral("customs3"), QStringLiteral("Private"), {"--bool", "s3_presigned=true"});
    const QString id = upload(connection, QStringLiteral("d.png"));
    ToolRun link = svtool({"presign-record", id, "--json"});
    ASSERT_EQ(link.exitCode, 0) << link.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(link.out).object();
    EXPECT_TRUE(answer.value("needsPresignedUrl").toBool());
    const QString url = answer.value("url").toString();
    EXPECT_TRUE(url.contains(QStringLiteral("X-Amz-Expires=604800"))) << url.toStdString();
    ToolRun curl =
        runProgram(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-w", "%{http_code}", url});
    EXPECT_EQ(curl.text(), QStringLiteral("200"));
    // The unsigned link is refused by the same store.
    ToolRun plain =
        runProgram(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-w", "%{http_code}",
                                            url.section(QLatin1Char('?'), 0, 0)});
    EXPECT_NE(plain.text(), QStringLiteral("200"));
}
