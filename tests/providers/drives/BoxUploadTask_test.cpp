// The Box upload against its fake: the refresh before every upload (both tokens stored again,
// a refused refresh stores nothing), one multipart request up to 19,999,999 bytes and an
// upload session above it, the alert title of every failing step, a name that is taken, no
// request without a token, and a cancel from the progress callback.

#include "DriveTestSupport.h"
#include "fakes/FakeBox.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/BoxUploadTask.h"
#include "providers/drives/DriveAddresses.h"
#include "store/ConnectionSecrets.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace sv;
using namespace sv::test;

namespace {

class Box : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::boxApi().key, m_server.baseUrl());
        d.setString(driveaddresses::boxUpload().key, m_server.baseUrl());
        d.setString(driveaddresses::kBoxClientId, QStringLiteral("box-client"));
        d.setString(driveaddresses::kBoxClientSecret, QStringLiteral("box-secret & more"));
        QDir().mkpath(home() + "/box");
    }
    ProviderTaskOutcome run(const QString& path, ServiceProgressCallback progress = {},
                            const QString& access = QStringLiteral("box-access-0")) {
        ProviderTaskRequest request;
        request.context.connectionKey = m_key;
        request.path = path;
        request.fileSize = QFileInfo(path).size();
        request.accessToken = access;
        request.refreshToken = m_fake.refreshToken();
        request.progress = std::move(progress);
        QSemaphore done;
        ProviderTaskOutcome outcome;
        BoxUploadTask().start(request, [&](const ProviderTaskOutcome& o) {
            outcome = o;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 120000));
        return outcome;
    }
    QString stored(SecretKind kind) {
        const Dict record{{"key", m_key}, {"uploadMethod", "box"}};
        return ConnectionSecrets::standard().read(record, kind).valueOr({}).value_or(QString());
    }

    FakeHttpServer m_server;
    FakeBox m_fake{m_server, QStringLiteral("box-client"), QStringLiteral("box-secret & more")};
    // The session keyring is shared by test programs running at the same time: a key of its own.
    QString m_key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
};

} // namespace

TEST_F(Box, UpToTheLimitOneRequestCarriesTheFilesSha1) {
    const QString path = home() + "/box/limit.bin";
    makeSizedFile(path, BoxClient::kSingleRequestLimit);
    const ProviderTaskOutcome o = run(path);
    ASSERT_TRUE(o.success) << o.failureTitle.toStdString() << " " << o.failureText.toStdString()
                           << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"token", "folder", "content", "link"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sha1 = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(m_fake.contentMd5(), sha1);
    EXPECT_EQ(m_fake.files().value(o.identifier), sha1);
    EXPECT_EQ(o.link, m_fake.linkFor(o.identifier));
    // Both renewed tokens are kept.
    EXPECT_EQ(stored(SecretKind::Primary), m_fake.accessToken());
    EXPECT_EQ(stored(SecretKind::Refresh), m_fake.refreshToken());
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();

    // The same name again: the folder is found through its conflict, the file is refused.
    const ProviderTaskOutcome again = run(path, {}, m_fake.accessToken());
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.failureTitle, "Unable to upload file to Box.");
    EXPECT_EQ(again.failureText, "The file limit.bin does already exists on Box");
}

TEST_F(Box, AboveTheLimitTheSessionSendsPartsAndCommitsWithTheWholeDigest) {
    m_fake.setPartSize(8 * 1024 * 1024);
    const QString path = home() + "/box/session.bin";
    makeSizedFile(path, 20000000);
    const ProviderTaskOutcome o = run(path);
    ASSERT_TRUE(o.success) << o.failureTitle.toStdString() << " " << o.failureText.toStdString()
                           << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"token", "folder", "session", "part", "part", "part",
                                           "commit", "link"}));
    EXPECT_EQ(m_fake.partRanges(),
              (QList<QByteArray>{"bytes 0-8388607/20000000", "bytes 8388608-16777215/20000000",
                                 "bytes 16777216-19999999/20000000"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(m_fake.files().value(o.identifier),
              QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(Box, EachFailingStepHasItsTitle) {
    struct Case {
        const char* step;
        qint64 size;
        QString title;
    };
    const QList<Case> cases = {
        {"folder", 10, "Unable to upload file to Box."},
        {"content", 10, "Unable to upload file to Box."},
        {"link", 10, "Unable to create sharable link to Box file."},
        {"session", 20000000, "Unable to upload file to Box"},
        {"part", 20000000, "Unable to upload file to Box"},
        {"commit", 20000000, "Unable to upload file to Box"},
    };
    for (const Case& c : cases) {
        const QString path = home() + QStringLiteral("/box/%1-%2.bin").arg(c.step).arg(c.size);
        makeSizedFile(path, c.size);
        m_fake.clearSteps();
        m_fake.inject(c.step, FakeHttpResponse::json(401, "{}"));
        const ProviderTaskOutcome o = run(path, {}, m_fake.accessToken());
        EXPECT_FALSE(o.success) << c.step;
        EXPECT_EQ(o.failureTitle, c.title) << c.step;
        EXPECT_EQ(o.failureText, "The operation couldn\u2019t be completed. (box error 401.)")
            << c.step;
        EXPECT_EQ(m_fake.steps().last(), c.step) << "a request after the failing one";
    }
    // A status error without a description, on the part.
    const QString path = home() + "/box/part-500.bin";
    makeSizedFile(path, 20000000);
    m_fake.inject("part", FakeHttpResponse::json(500, "{}"));
    const ProviderTaskOutcome o = run(path, {}, m_fake.accessToken());
    EXPECT_EQ(o.failureText, "Failed to upload due to unknown reasons");

    // A shared link that is no http(s) link is none.
    int round = 0;
    for (const char* link : {"webcal://app.box.com/s/1", "https://app.box.com/s/1\nx"}) {
        const QString small = writeFile(QStringLiteral("box/link-%1.txt").arg(++round), "l");
        m_fake.inject(
            "link",
            FakeHttpResponse::json(
                200,
                QJsonDocument(QJsonObject{{"shared_link", QJsonObject{{"url", link}}}}).toJson()));
        const ProviderTaskOutcome bad = run(small, {}, m_fake.accessToken());
        EXPECT_FALSE(bad.success) << link;
        EXPECT_EQ(bad.failureTitle.toStdString(), "Unable to create sharable link to Box file.");
        EXPECT_EQ(bad.failureText.toStdString(), "Box did not return a shared link.");
    }
}

TEST_F(Box, ASessionWhoseEndpointsAreOnAnotherHostGetsNothing) {
    FakeHttpServer other;
    ASSERT_TRUE(other.start());
    const QString path = home() + "/box/elsewhere.bin";
    makeSizedFile(path, 20000000);
    const QString here = m_server.baseUrl() + "/api/2.0/files/upload_sessions/sess-1";
    const QString there = other.baseUrl() + "/api/2.0/files/upload_sessions/sess-1";
    const QString plain = QString(here).replace("127.0.0.1", "localhost");
    const QList<QPair<QString, QString>> endpoints = {
        {there, here + "/commit"}, {here, there + "/commit"}, {plain, plain + "/commit"}};
    for (const auto& [part, commit] : endpoints) {
        SCOPED_TRACE(part.toStdString() + " " + commit.toStdString());
        m_fake.clearSteps();
        m_fake.inject(
            "session",
            FakeHttpResponse::json(
                201,
                QJsonDocument(QJsonObject{{"id", "sess-1"},
                                          {"part_size", 8388608},
                                          {"total_parts", 3},
                                          {"session_endpoints",
                                           QJsonObject{{"upload_part", part}, {"commit", commit}}}})
                    .toJson()));
        const ProviderTaskOutcome o = run(path, {}, m_fake.accessToken());
        EXPECT_FALSE(o.success);
        EXPECT_EQ(o.failureTitle, "Unable to upload file to Box");
        EXPECT_EQ(m_fake.steps().last(), "session") << "a request after the session's";
        EXPECT_EQ(other.requestCount(), 0);
    }
}

TEST_F(Box, ARefusedRefreshStoresNothingAndSendsNothingElse) {
    const Dict record{{"key", m_key}, {"uploadMethod", "box"}};
    ASSERT_TRUE(ConnectionSecrets::standard().write(record, "kept-access"));
    ASSERT_TRUE(ConnectionSecrets::standard().write(record, "kept-refresh", SecretKind::Refresh));
    m_fake.inject("token", FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"));
    const ProviderTaskOutcome o = run(writeFile("box/r.txt", "r"));
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureTitle, "Unable to get access key for Box.");
    EXPECT_TRUE(o.failureText.contains("HTTP 400")) << o.failureText.toStdString();
    EXPECT_EQ(m_fake.steps(), QStringList{"token"});
    EXPECT_EQ(stored(SecretKind::Primary), "kept-access");
    EXPECT_EQ(stored(SecretKind::Refresh), "kept-refresh");

    // A 2xx answer without both tokens is no refresh either.
    m_fake.inject("token", FakeHttpResponse::json(200, R"({"access_token":"only-one"})"));
    EXPECT_EQ(run(writeFile("box/r.txt", "r")).failureTitle, "Unable to get access key for Box.");
    EXPECT_EQ(stored(SecretKind::Primary), "kept-access");
}

TEST_F(Box, WithoutATokenNothingIsSentAndACancelStopsTheRunningRequest) {
    auto client = std::make_shared<BoxClient>(QString(), QString());
    QSemaphore done;
    QString message;
    client->drive([&](const BoxClient::Failure& e, const QString&) {
        message = e ? e->message : QString();
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_EQ(message, "No Box token available.");
    client->shareLinkForFileWithId("1", [&](const BoxClient::Failure& e, const QString&) {
        message = e ? e->message : QString();
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_EQ(message, "No Box token available.");
    EXPECT_EQ(m_server.requestCount(), 0);

    const QString path = home() + "/box/cancel.bin";
    makeSizedFile(path, 25000000);
    std::atomic<int> reports{0};
    const ProviderTaskOutcome o = run(path, [&reports](double) { return ++reports < 2; });
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureTitle, "Unable to upload file to Box");
    EXPECT_NE(m_fake.steps().last(), "commit");
}

TEST_F(Box, AFileThatShrinksDuringTheSessionEndsItWhereItCanNoLongerBeRead) {
    // The next part is read while one is sent: wherever the cut falls, the part that cannot be
    // read is the last request, nothing is committed, and the text names where it was.
    m_fake.setPartSize(8 * 1024 * 1024);
    const QString path = home() + "/box/shrinking.bin";
    makeSizedFile(path, 25000000);
    std::atomic<bool> cut{false};
    const ProviderTaskOutcome o = run(path, [&](double) {
        if (!cut.exchange(true))
            QFile::resize(path, 9000000);
        return true;
    });
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureTitle, "Unable to upload file to Box");
    const QString at8 = QStringLiteral("The file could not be read at byte 8388608: ") + path;
    const QString at16 = QStringLiteral("The file could not be read at byte 16777216: ") + path;
    EXPECT_TRUE(o.failureText == at8 || o.failureText == at16) << o.failureText.toStdString();
    const qsizetype sent = m_fake.partRanges().size();
    EXPECT_EQ(sent, o.failureText == at8 ? 1 : 2);
    EXPECT_EQ(m_fake.steps().last(), "part");
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}
