// The Google Drive client against its fake: the folder made once and its id stored, an expired
// token refreshed once and the folder checked again (no second folder), the resumable session
// and one PUT of "N.E", the permission body by type, the tokens under "-drive2-at"/"-drive2-rt"
// (a refresh without a new refresh token keeps the old one), a PUT that names no file, an
// upload session on another host than the API's (nothing, the token least of all, goes there),
// and the deletion with its single refresh.

#include "DriveTestSupport.h"
#include "fakes/FakeGoogleDrive.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/GoogleDriveRestClient.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"

#include <QJsonObject>
#include <QUuid>

using namespace sv;
using namespace sv::test;

namespace {

class GoogleDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        SecureDefaults::standard().setSecret(makeApplicationSecret());
        auto& d = UserDefaults::standard();
        for (const auto* a :
             {&driveaddresses::googleOAuth(), &driveaddresses::googleDriveApi(),
              &driveaddresses::googleDriveUpload(), &driveaddresses::googleAccounts()})
            d.setString(a->key, m_server.baseUrl());
        d.setString(driveaddresses::kGoogleDriveClientId, QStringLiteral("g-client"));
        QDir().mkpath(home() + "/gdrive");
        m_record = {{"key", m_key}, {"uploadMethod", "drive2"}, {"name", "Google Drive"}};
        save(m_record);
        ASSERT_TRUE(ConnectionSecrets::standard().write(m_record, m_fake.accessToken()));
        ASSERT_TRUE(ConnectionSecrets::standard().write(m_record, m_fake.refreshToken(),
                                                        SecretKind::Refresh));
    }
    void save(const Dict& record) {
        ASSERT_TRUE(VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) {
            all.insert(m_key, record);
            return Status();
        }));
    }
    Dict stored() const { return VXCoreDataService::sharedInstance().getConnectionWithKey(m_key); }
    QString secret(SecretKind kind) const {
        return ConnectionSecrets::standard().read(m_record, kind).valueOr({}).value_or(QString());
    }
    ProviderTaskOutcome run(const QString& path, const QString& name, const QString& extension) {
        ProviderTaskRequest request;
        request.context.connectionKey = m_key;
        request.path = path;
        request.name = name;
        request.extension = extension;
        request.fileSize = QFileInfo(path).size();
        QSemaphore done;
        ProviderTaskOutcome outcome;
        auto client = std::make_shared<GoogleDriveRestClient>(stored());
        client->start(request, [&](const ProviderTaskOutcome& o) {
            outcome = o;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 60000));
        return outcome;
    }

    FakeHttpServer m_server;
    FakeGoogleDrive m_fake{m_server};
    QString m_key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Dict m_record;
};

} // namespace

TEST_F(GoogleDrive, TheFolderIsMadeOnceAndAnExpiredTokenIsRefreshedOnce) {
    const QString path = home() + "/gdrive/shot.png";
    const QByteArray sha = makeSizedFile(path, 300000);
    const ProviderTaskOutcome first = run(path, "My shot", "png");
    ASSERT_TRUE(first.success) << first.failureText.toStdString()
                               << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"folder-create", "session", "put", "permission"}));
    EXPECT_EQ(m_fake.files().value(first.identifier), sha);
    EXPECT_EQ(m_fake.fileNames().value(first.identifier), "My shot.png");
    EXPECT_EQ(first.remotePath, "My shot.png");
    EXPECT_EQ(first.link.toStdString(),
              "https://drive.google.com/open?id=" + first.identifier.toStdString());
    EXPECT_EQ(m_fake.lastPutContentType(), "image/png");
    EXPECT_EQ(dict::getString(stored(), "drive_folder"), m_fake.folders().value(0));

    // Expired: GET (401), creation (401), refresh, GET (200), then the upload.
    m_fake.clearSteps();
    m_fake.expireAccessToken();
    m_fake.omitRefreshTokenOnce();
    const QString oldRefresh = m_fake.refreshToken();
    const ProviderTaskOutcome second = run(writeFile("gdrive/notes", "n"), "notes", "");
    ASSERT_TRUE(second.success) << second.failureText.toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"folder-get", "folder-create", "token", "folder-get",
                                           "session", "put", "permission"}));
    EXPECT_EQ(m_fake.folders().size(), 1);
    EXPECT_EQ(m_fake.lastPutContentType(), "binary/octet-stream");
    EXPECT_EQ(secret(SecretKind::Primary), m_fake.accessToken());
    EXPECT_EQ(secret(SecretKind::Refresh), oldRefresh) << "kept when the answer has none";
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();

    // A folder removed in Drive is made anew and its id replaces the old one.
    m_record.insert("drive_folder", "gone");
    save(m_record);
    ASSERT_TRUE(run(writeFile("gdrive/again.txt", "a"), "again", "txt").success);
    EXPECT_EQ(dict::getString(stored(), "drive_folder"), m_fake.folders().value(1));
}

TEST_F(GoogleDrive, PermissionBodiesByType) {
    struct Case {
        QString type, address;
        QJsonObject body;
    };
    const QList<Case> cases = {
        {"", "", {{"role", "reader"}, {"type", "anyone"}, {"allowFileDiscovery", "0"}}},
        {"anyone", "x", {{"role", "reader"}, {"type", "anyone"}, {"allowFileDiscovery", "0"}}},
        {"user", "a@b.c", {{"role", "reader"}, {"type", "user"}, {"emailAddress", "a@b.c"}}},
        {"group", "g@b.c", {{"role", "reader"}, {"type", "group"}, {"emailAddress", "g@b.c"}}},
        {"domain", "b.c", {{"role", "reader"}, {"type", "domain"}, {"domain", "b.c"}}},
        {"other", "b.c", {{"role", "reader"}}},
    };
    for (const Case& c : cases) {
        const Dict record{{"googledrive_permissions_type", c.type},
                          {"googledrive_permissions_emaildomain", c.address}};
        EXPECT_EQ(GoogleDriveRestClient::permissionBody(record), c.body) << c.type.toStdString();
    }
    // What goes on the wire for "domain".
    m_record.insert("googledrive_permissions_type", "domain");
    m_record.insert("googledrive_permissions_emaildomain", "example.org");
    save(m_record);
    ASSERT_TRUE(run(writeFile("gdrive/d.txt", "d"), "d", "txt").success);
    const QJsonObject sent = m_fake.permissions().last();
    EXPECT_EQ(sent.value("domain"), "example.org");
    EXPECT_FALSE(sent.contains("emailAddress"));
}

TEST_F(GoogleDrive, FailuresEndWithTheirMessages) {
    struct Case {
        const char* step;
        FakeHttpResponse answer;
        QString text;
    };
    const QString upload = "Skyvessel was unable to upload the file to Google Drive.\n\n";
    const QList<Case> cases = {
        {"folder-create", FakeHttpResponse::json(500, "{}"),
         "Skyvessel was unable to create the Skyvessel folder in Google Drive.\n\n"
         "Unable to create Skyvessel folder"},
        {"session", FakeHttpResponse::json(403, "{}"),
         upload + "While uploading the file, an error occurred. Please check the log files for "
                  "details."},
        // A PUT that names no file is no upload, whatever its status.
        {"put", FakeHttpResponse::json(200, R"({"kind":"drive#file"})"),
         upload + "While uploading the file, an error occurred. Please check the log files for "
                  "details."},
        {"permission", FakeHttpResponse::json(403, "{}"),
         upload + "While setting the permissions for the uploaded file, an error occurred. "
                  "Please check the log files for details."},
        {"token", FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"),
         "Skyvessel was unable to create the Skyvessel folder in Google Drive.\n\n"
         "Unable to refresh Google Drive authentication token. This issue can occur when the "
         "refresh token has expired due to longer inactivity. Please re-setup the connection "
         "from the connection preferences to resolve this issue."},
    };
    for (const Case& c : cases) {
        m_fake.clearSteps();
        if (QLatin1String(c.step) == QLatin1String("token"))
            m_fake.expireAccessToken();
        m_fake.inject(c.step, c.answer);
        const ProviderTaskOutcome o = run(writeFile("gdrive/f.txt", "f"), "f", "txt");
        EXPECT_FALSE(o.success) << c.step;
        EXPECT_EQ(o.failureText.toStdString(), c.text.toStdString()) << c.step;
        EXPECT_EQ(m_fake.steps().last(), c.step) << "a request after the failing one";
    }
}

TEST_F(GoogleDrive, AnUploadSessionOnAnotherHostGetsNothing) {
    FakeHttpServer other;
    ASSERT_TRUE(other.start());
    other.route("PUT", "/upload/drive/v3/files", [](const FakeHttpRequest&) {
        return FakeHttpResponse::json(200, R"({"id":"x"})");
    });
    const QString query = "/upload/drive/v3/files?uploadType=resumable&upload_id=s9";
    const QString sameServer = m_server.baseUrl();
    const QStringList elsewhere = {
        other.url(query),                                              // another port
        QString(sameServer).replace("127.0.0.1", "localhost") + query, // another host name
        "https://evil.test" + query,
        "http://" + m_fake.accessToken() +
            "@127.0.0.1:" + QString::number(QUrl(sameServer).port()) + query, // user info
        "/upload/drive/v3/files?upload_id=s9",                                // no host at all
    };
    for (const QString& location : elsewhere) {
        SCOPED_TRACE(location.toStdString());
        m_fake.clearSteps();
        FakeHttpResponse answer = FakeHttpResponse::json(200, "{}");
        answer.headers.append({"Location", location.toUtf8()});
        m_fake.inject("session", answer);
        const ProviderTaskOutcome o = run(writeFile("gdrive/f.txt", "f"), "f", "txt");
        EXPECT_FALSE(o.success);
        EXPECT_EQ(o.failureText.toStdString(),
                  "Skyvessel was unable to upload the file to Google Drive.\n\nWhile uploading "
                  "the file, an error occurred. Please check the log files for details.");
        EXPECT_EQ(m_fake.steps().last(), "session") << "a request after the session's";
        EXPECT_EQ(other.requestCount(), 0);
    }
}

TEST_F(GoogleDrive, DeletionRefreshesOnceAndRemovesTheFile) {
    const ProviderTaskOutcome o = run(writeFile("gdrive/x.txt", "x"), "x", "txt");
    ASSERT_TRUE(o.success);
    m_fake.clearSteps();
    m_fake.expireAccessToken();
    QSemaphore done;
    std::optional<Error> error;
    auto client = std::make_shared<GoogleDriveRestClient>(stored());
    client->deleteFileWithIdentifier(o.identifier,
                                     [&](const std::optional<Error>& e, const QString&) {
                                         error = e;
                                         done.release();
                                     });
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    EXPECT_FALSE(error) << error->message.toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"delete", "token", "delete"}));
    EXPECT_FALSE(m_fake.files().contains(o.identifier));

    // Deleting the connection's secrets removes both token items.
    ConnectionSecrets::standard().removeAll(m_record);
    EXPECT_TRUE(secret(SecretKind::Primary).isEmpty());
    EXPECT_TRUE(secret(SecretKind::Refresh).isEmpty());
}
