// svtool upload to the cloud drives with their real clients, against the fakes on loopback:
// the requests each service receives in order, what the history keeps, and the alerts of a
// refused sign-in.

#include "Svtool.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeMicrosoft.h"
#include "fakes/FakeWeTransfer.h"
#include "peers/S3Peer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class DriveUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_alertLog = home() + "/drive-alerts.jsonl";
        QFile::remove(m_alertLog);
        ASSERT_TRUE(m_server.start());
    }

    ToolRun upload(const QString& key, const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        return runProcess(programPath("svtool"), {"upload", "--connection", key, file}, {}, false,
                          env);
    }
    QString add(const QStringList& args) {
        ToolRun run = svtool(QStringList{"connections", "add"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    void setDefault(const QString& key, const QString& value) {
        ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
    }
    QList<QJsonObject> alerts() const {
        QList<QJsonObject> lines;
        QFile f(m_alertLog);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QJsonDocument::fromJson(line).object();
        return lines;
    }
    void pointBoxAtTheFake() {
        for (const char* key : {"hostBoxApi", "hostBoxUpload"})
            setDefault(key, m_server.baseUrl());
        setDefault("boxClientId", "box-client");
        setDefault("boxClientSecret", "box-secret");
    }
    void pointOneDriveAtTheFake() {
        for (const char* key : {"hostMicrosoftLogin", "hostMicrosoftGraph"})
            setDefault(key, m_server.baseUrl());
        setDefault("onedriveClientId", "ms-client");
    }
    QStringList requestLines() const {
        QStringList lines;
        for (const FakeHttpRequest& r : m_server.requests())
            lines << QString::fromLatin1(r.method + " " + r.path);
        return lines;
    }

    FakeHttpServer m_server;
    QString m_alertLog;
};

} // namespace

TEST_F(DriveUpload, KoofrStoresTheFileLinksItAndRecordsTheRemotePath) {
    FakeKoofr fake(m_server, "me@example.com", "app-pw");
    setDefault("hostKoofrApi", m_server.baseUrl());
    const QString key = add(
        {"koofr", "--name", "Koofr", "--field", "username=me@example.com", "--secret", "app-pw"});
    const int before = int(history().size());

    ToolRun run = upload(key, writeFile("files/notes.txt", "hello koofr"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fake.steps(), (QStringList{"places", "folder", "put", "link"}));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    const QJsonArray rows = history();
    ASSERT_EQ(rows.size(), before + 1);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.value("url").toString(), fake.linkFor("/Skyvessel/notes.txt"));
    EXPECT_EQ(row.value("uploadedTo").toString(), "/Skyvessel/notes.txt");
    EXPECT_FALSE(run.err.contains("app-pw")) << "the app password reached the output";

    // A refused app password: the branch's alert with the service's text, and no row.
    const QString wrong = add(
        {"koofr", "--name", "Koofr 2", "--field", "username=me@example.com", "--secret", "not-it"});
    run = upload(wrong, writeFile("files/notes.txt", "hello again"));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to upload to Koofr.");
    EXPECT_EQ(alerts().last().value("text").toString(),
              "Access Denied (Invalid email or app password)");
    EXPECT_EQ(history().size(), before + 1);
}

TEST_F(DriveUpload, KDriveSendsIntoTheNamedFolderAndRecordsTheFileId) {
    FakeKDrive fake(m_server, "777", "kd-token");
    setDefault("hostKdriveApi", m_server.baseUrl());
    const QString key = add({"kdrive", "--name", "kDrive", "--field", "driveId=777", "--field",
                             "folderName=My Docs", "--secret", "kd-token"});
    ToolRun run =
        upload(key, writeFile("files/shot.png", readFile(sourceDir() + "/tests/data/t.png")));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fake.steps(), (QStringList{"upload", "link"}));
    EXPECT_EQ(requestLines(),
              (QStringList{"POST /2/drive/777/upload", "POST /2/drive/777/files/1001/link"}));
    EXPECT_EQ(m_server.requests().first().queryValue("directory_path"), "/My Docs/");
    EXPECT_EQ(fake.files().value(1001).directory, "/My Docs/");
    const QJsonObject row = history().first().toObject();
    EXPECT_EQ(row.value("url").toString(), FakeKDrive::linkFor(1001));
    EXPECT_EQ(row.value("uploadedTo").toString(), "1001");

    fake.inject("link", FakeHttpResponse::json(500, "{}"));
    run = upload(key, writeFile("files/shot2.png", readFile(sourceDir() + "/tests/data/t.png")));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to upload to kDrive.");
    EXPECT_EQ(alerts().last().value("text").toString(),
              "Unable to create download link for file on kDrive: HTTP 500");
}

namespace {

QString sizedFile(const QString& name, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 4096) & 0xff);
    return writeFile("files/" + name, bytes);
}

QString lookup(const QString& account) {
    return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

} // namespace

TEST_F(DriveUpload, BoxSendsUpToTheLimitInOneRequestAndLargerFilesThroughASession) {
    FakeBox fake(m_server, "box-client", "box-secret");
    pointBoxAtTheFake();
    const QString key = add(
        {"box", "--name", "Box", "--secret", "box-access-0", "--refresh-secret", "box-refresh-0"});

    const QString single = sizedFile("single.bin", 19999999);
    ToolRun run = upload(key, single);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QList<FakeHttpRequest> contents;
    for (const FakeHttpRequest& r : m_server.requests())
        if (r.path == "/api/2.0/files/content")
            contents << r;
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(contents.first().header("Content-MD5"),
              QCryptographicHash::hash(readFile(single), QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(lookup("connection-" + key + "-box-refresh"), fake.refreshToken());

    m_server.clearRequests();
    fake.clearSteps();
    run = upload(key, sizedFile("session.bin", 20000000));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fake.steps().mid(0, 3), (QStringList{"token", "folder", "session"}));
    EXPECT_EQ(fake.steps().mid(fake.steps().size() - 2), (QStringList{"commit", "link"}));
    EXPECT_TRUE(fake.partRanges().last().endsWith("-19999999/20000000"))
        << fake.partRanges().last().toStdString();
    for (const FakeHttpRequest& r : m_server.requests()) {
        if (r.method == "PUT" && r.path.startsWith("/api/2.0/files/upload_sessions/")) {
            EXPECT_TRUE(r.header("Digest").value_or("").startsWith("sha="));
        }
    }
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    const QJsonObject row = history().first().toObject();
    const QString fileId = fake.files().keys().contains("file-2") ? "file-2" : QString();
    ASSERT_FALSE(fileId.isEmpty());
    EXPECT_EQ(row.value("url").toString(), fake.linkFor(fileId));
    const QByteArray payload = svtool({"history", "payload", "--last"}).out;
    EXPECT_TRUE(payload.contains("box_fileId")) << "no file id in the payload";
    EXPECT_TRUE(payload.contains(fileId.toUtf8()));
}

TEST_F(DriveUpload, ARefusedBoxRefreshKeepsTheStoredTokensAndAddsNoRow) {
    FakeBox fake(m_server, "box-client", "box-secret");
    pointBoxAtTheFake();
    const QString key =
        add({"box", "--name", "Box", "--secret", "old-access", "--refresh-secret", "old-refresh"});
    const int before = int(history().size());
    fake.inject("token", FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"));
    ToolRun run = upload(key, writeFile("files/b.txt", "b"));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to get access key for Box.");
    EXPECT_EQ(history().size(), before);
    EXPECT_EQ(fake.steps(), QStringList{"token"});
    EXPECT_EQ(lookup("connection-" + key + "-box-refresh"), "old-refresh");
    EXPECT_EQ(lookup("connection-" + key + "-box"), "old-access");
}

TEST_F(DriveUpload, WeTransferPutsThePartsIntoTheStorageAndRecordsTheTransfersLink) {
    S3Peer peer;
    const sv::Status started = peer.start();
    ASSERT_TRUE(started) << started.error().message.toStdString();
    FakeWeTransfer fake(
        m_server, "wt-key",
        {peer.endpoint(), peer.region(), peer.accessKey(), peer.secretKey(), peer.bucket()});
    fake.setChunkSize(5 * 1024 * 1024);
    setDefault("hostWeTransferApi", m_server.url("/v2"));
    const QString key = add({"wetransfer", "--name", "WeTransfer", "--secret", "wt-key"});
    const int before = int(history().size());

    const QString file = sizedFile("twelve.bin", 12 * 1024 * 1024);
    ToolRun run = upload(key, file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << fake.problems().join("; ").toStdString();
    EXPECT_EQ(fake.partNumbersAsked(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(fake.steps().mid(fake.steps().size() - 2),
              (QStringList{"upload-complete", "finalize"}));
    EXPECT_EQ(fake.storedSha256(),
              QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256).toHex());
    const QJsonObject row = history().first().toObject();
    EXPECT_EQ(row.value("url").toString(), fake.link());
    EXPECT_EQ(row.value("uploadedTo").toString(), "");

    // A part the storage answers 500 without a body: the alert, no finalize, no row.
    fake.clearSteps();
    fake.answerPart(2, FakeHttpResponse::text(500, ""));
    run = upload(key, file);
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to upload file to WeTransfer");
    EXPECT_FALSE(fake.steps().contains("finalize"));
    EXPECT_FALSE(fake.steps().contains("upload-complete"));
    EXPECT_EQ(history().size(), before + 1);
}

TEST_F(DriveUpload, OneDriveSendsThreePartsOverOneConnectionAndRecordsTheAnonymousLink) {
    FakeMicrosoft fake(m_server, "ms-client");
    pointOneDriveAtTheFake();
    const QString key = add({"onedrive", "--name", "OneDrive", "--secret", "ms-access-0",
                             "--refresh-secret", "ms-refresh-0"});
    ToolRun run = upload(key, sizedFile("three.bin", 10485761));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QList<QByteArray> ranges;
    QSet<int> connections;
    for (const auto& part : fake.parts()) {
        ranges << part.range;
        connections << part.connection;
        EXPECT_FALSE(part.authorization);
    }
    EXPECT_EQ(ranges,
              (QList<QByteArray>{"bytes 0-5242879/10485761", "bytes 5242880-10485759/10485761",
                                 "bytes 10485760-10485760/10485761"}));
    EXPECT_EQ(connections.size(), 1) << "the parts came from more than one client port";
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    const QString itemId = fake.files().keys().value(0);
    ASSERT_FALSE(itemId.isEmpty());
    EXPECT_EQ(history().first().toObject().value("url").toString(), fake.linkFor(itemId));
    const QByteArray payload = svtool({"history", "payload", "--last"}).out;
    EXPECT_TRUE(payload.contains("onedrive_fileid")) << payload.toStdString();
    EXPECT_TRUE(payload.contains(itemId.toUtf8()));
    EXPECT_EQ(lookup("connection-" + key + "-onedrive"), fake.accessToken());
    EXPECT_EQ(lookup("connection-" + key + "-onedrive-refresh"), fake.refreshToken());
}

TEST_F(DriveUpload, OneDriveRefusalsAndAFullDriveTellTheUserAndKeepTheTokens) {
    FakeMicrosoft fake(m_server, "ms-client");
    pointOneDriveAtTheFake();
    const QString key = add({"onedrive", "--name", "OneDrive", "--secret", "old-access",
                             "--refresh-secret", "old-refresh"});
    const int before = int(history().size());
    fake.inject("token", FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"));
    ToolRun run = upload(key, writeFile("files/o.txt", "o"));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to get access key for OneDrive.");
    EXPECT_EQ(history().size(), before);
    EXPECT_EQ(fake.steps(), QStringList{"token"});
    EXPECT_EQ(lookup("connection-" + key + "-onedrive"), "old-access");
    EXPECT_EQ(lookup("connection-" + key + "-onedrive-refresh"), "old-refresh");

    // A full drive: the explanation follows the title.
    fake.setTokens("old-access", "old-refresh");
    fake.inject("part", FakeHttpResponse::json(507, "{}"));
    run = upload(key, writeFile("files/full.txt", "f"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(alerts().last().value("title").toString().endsWith(
        "Insufficient Storage. Please make sure you have enough space in your OneDrive account."))
        << alerts().last().value("title").toString().toStdString();
    EXPECT_EQ(history().size(), before);
}
