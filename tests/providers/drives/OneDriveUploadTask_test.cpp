// The OneDrive upload against its fake: parts of 5 MiB from their offsets over one connection
// and without Authorization, the refresh before every upload (a refused one keeps the stored
// pair), the alert title of each failing step with the explanations by code, the session body
// for awkward names, form-encoded token bodies, no request without a token, and a cancel from
// the progress callback.

#include "DriveTestSupport.h"
#include "fakes/FakeMicrosoft.h"
#include "platform/ApplicationSecret.h"
#include "platform/HttpClient.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/OneDriveClient.h"
#include "providers/drives/OneDriveSignIn.h"
#include "providers/drives/OneDriveUploadTask.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>

using namespace sv;
using namespace sv::test;

namespace {

const QString kSecret = QStringLiteral("ms secret&+%=");

class OneDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::microsoftLogin().key, m_server.baseUrl());
        d.setString(driveaddresses::microsoftGraph().key, m_server.baseUrl());
        d.setString(driveaddresses::kOneDriveClientId, QStringLiteral("ms-client"));
        d.setString(driveaddresses::kOneDriveClientSecret, kSecret);
        QDir().mkpath(home() + "/onedrive");
    }
    ProviderTaskOutcome run(const QString& path, ServiceProgressCallback progress = {}) {
        ProviderTaskRequest request;
        request.context.connectionKey = m_key;
        request.path = path;
        request.fileSize = QFileInfo(path).size();
        request.accessToken = m_fake.accessToken();
        request.refreshToken = m_fake.refreshToken();
        request.progress = std::move(progress);
        QSemaphore done;
        ProviderTaskOutcome outcome;
        OneDriveUploadTask().start(request, [&](const ProviderTaskOutcome& o) {
            outcome = o;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 120000));
        return outcome;
    }
    Dict record() const { return {{"key", m_key}, {"uploadMethod", "onedrive"}}; }
    QString stored(SecretKind kind) {
        return ConnectionSecrets::standard().read(record(), kind).valueOr({}).value_or(QString());
    }
    QList<QByteArray> ranges() const {
        QList<QByteArray> out;
        for (const auto& p : m_fake.parts())
            out << p.range;
        return out;
    }

    FakeHttpServer m_server;
    FakeMicrosoft m_fake{m_server, QStringLiteral("ms-client"), kSecret};
    // The session keyring is shared by test programs running at the same time: a key of its own.
    QString m_key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
};

} // namespace

TEST_F(OneDrive, PartsGoFromTheirOffsetsOverOneConnectionWithoutAuthorization) {
    const QString path = home() + "/onedrive/three.bin";
    const QByteArray sha = makeSizedFile(path, 10485761);
    std::vector<double> fractions;
    std::mutex mutex;
    const ProviderTaskOutcome o = run(path, [&](double f) {
        std::lock_guard lock(mutex);
        fractions.push_back(f);
        return true;
    });
    ASSERT_TRUE(o.success) << o.failureTitle.toStdString() << " " << o.failureText.toStdString()
                           << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(),
              (QStringList{"token", "drive", "session", "part", "part", "part", "link"}));
    EXPECT_EQ(ranges(),
              (QList<QByteArray>{"bytes 0-5242879/10485761", "bytes 5242880-10485759/10485761",
                                 "bytes 10485760-10485760/10485761"}));
    const auto parts = m_fake.parts();
    for (const auto& p : parts) {
        EXPECT_FALSE(p.authorization);
        EXPECT_EQ(p.connection, parts.first().connection) << "a part on another connection";
    }
    EXPECT_EQ(m_fake.files().value(o.identifier), sha);
    EXPECT_EQ(o.link, m_fake.linkFor(o.identifier));
    EXPECT_EQ(m_fake.sessionName(), "three.bin");
    // Progress grows across the parts.
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_NEAR(fractions.back(), 1.0, 1e-6);
    // Both renewed tokens are kept.
    EXPECT_EQ(stored(SecretKind::Primary), m_fake.accessToken());
    EXPECT_EQ(stored(SecretKind::Refresh), m_fake.refreshToken());
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(OneDrive, PartBoundaries) {
    struct Case {
        qint64 size;
        QList<QByteArray> ranges;
    };
    const QList<Case> cases = {
        {5242880, {"bytes 0-5242879/5242880"}},
        {5242881, {"bytes 0-5242879/5242881", "bytes 5242880-5242880/5242881"}},
        {1, {"bytes 0-0/1"}},
    };
    for (const Case& c : cases) {
        m_fake.clearSteps();
        const int before = int(m_fake.parts().size());
        const QString path = home() + QStringLiteral("/onedrive/size-%1.bin").arg(c.size);
        makeSizedFile(path, c.size);
        const ProviderTaskOutcome o = run(path);
        ASSERT_TRUE(o.success) << c.size << " " << o.failureText.toStdString();
        EXPECT_EQ(ranges().mid(before), c.ranges) << c.size;
    }
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(OneDrive, AnEmptyFileGoesUpWithoutASessionAndGetsItsLink) {
    const QString path = home() + "/onedrive/empty \"quoted\".txt";
    makeSizedFile(path, 0);
    const ProviderTaskOutcome o = run(path);
    ASSERT_TRUE(o.success) << o.failureTitle.toStdString() << " " << o.failureText.toStdString()
                           << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(), (QStringList{"token", "drive", "content", "link"}));
    EXPECT_TRUE(m_fake.parts().isEmpty());
    EXPECT_EQ(m_fake.sessionName(), "empty quoted.txt");
    EXPECT_TRUE(m_fake.files().contains(o.identifier));
    EXPECT_EQ(o.link, m_fake.linkFor(o.identifier));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();

    // The service's refusal is the upload's failure, not a link for nothing.
    m_fake.clearSteps();
    m_fake.inject(QStringLiteral("content"), FakeHttpResponse::json(507, "{}"));
    const ProviderTaskOutcome full = run(path);
    EXPECT_FALSE(full.success);
    EXPECT_TRUE(full.failureTitle.endsWith("Insufficient Storage. Please make sure you have "
                                           "enough space in your OneDrive account."))
        << full.failureTitle.toStdString();
    EXPECT_FALSE(m_fake.steps().contains("link"));
}

TEST_F(OneDrive, ARefusedRefreshKeepsTheStoredPairAndSendsNothingElse) {
    ASSERT_TRUE(ConnectionSecrets::standard().write(record(), "kept-access"));
    ASSERT_TRUE(ConnectionSecrets::standard().write(record(), "kept-refresh", SecretKind::Refresh));
    const QList<FakeHttpResponse> answers = {
        FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"),
        FakeHttpResponse::json(200, R"({"access_token":"only-one"})"),
        FakeHttpResponse::json(200, R"({"error":"nothing here"})"),
    };
    for (const FakeHttpResponse& answer : answers) {
        m_fake.clearSteps();
        m_fake.inject("token", answer);
        const ProviderTaskOutcome o = run(writeFile("onedrive/r.txt", "r"));
        EXPECT_FALSE(o.success);
        EXPECT_EQ(o.failureTitle, "Unable to get access key for OneDrive.");
        EXPECT_EQ(m_fake.steps(), QStringList{"token"});
        EXPECT_EQ(stored(SecretKind::Primary), "kept-access");
        EXPECT_EQ(stored(SecretKind::Refresh), "kept-refresh");
    }
}

TEST_F(OneDrive, EachFailingStepHasItsTitle) {
    struct Case {
        const char* step;
        int status;
        QString title;
        QString text;
    };
    const QString upload = QStringLiteral("Unable to upload file to OneDrive");
    const QString coded =
        QStringLiteral("The operation couldn\u2019t be completed. (onedrive error %1.)");
    const QList<Case> cases = {
        {"part", 507,
         upload + ": Insufficient Storage. Please make sure you have enough space in your "
                  "OneDrive account.",
         coded.arg(507)},
        {"part", 401,
         upload + ": Unauthorized. Please make sure you are still logged in to your OneDrive "
                  "account.",
         coded.arg(401)},
        {"part", 503,
         upload + ": Service Unavailable. Microsoft reported that OneDrive is currently not "
                  "ready to receive files. Please try again.",
         coded.arg(503)},
        {"part", 500, upload, "Failed to upload due to unknown reasons"},
        {"drive", 401, upload, coded.arg(401)},
        // Another failing status of the drive is no error, only no drive.
        {"drive", 404, upload, {}},
        {"session", 507, upload, coded.arg(507)},
        {"session", 409, upload,
         "The operation couldn\u2019t be completed. "
         "(net.lumeno.Skyvessel error 409.)"},
        {"link", 403, "Unable to create sharable link to OneDrive file.",
         "The operation couldn\u2019t be completed. (net.lumeno.Skyvessel error 403.)"},
    };
    const QString path = home() + "/onedrive/fail.bin";
    makeSizedFile(path, 6000000);
    for (const Case& c : cases) {
        m_fake.clearSteps();
        m_fake.inject(c.step, FakeHttpResponse::json(c.status, "{}"));
        const ProviderTaskOutcome o = run(path);
        EXPECT_FALSE(o.success) << c.step << c.status;
        EXPECT_EQ(o.failureTitle, c.title) << c.step << c.status;
        EXPECT_EQ(o.failureText, c.text) << c.step << c.status;
        EXPECT_EQ(m_fake.steps().last(), c.step) << "a request after the failing one";
    }
}

TEST_F(OneDrive, ASessionOnAPlainAddressOfAnotherHostGetsNothing) {
    // The session's address is OneDrive's storage host (another than the API's): it gets the
    // file, so it must be https, or the API's own host as configured.
    FakeHttpServer other;
    ASSERT_TRUE(other.start());
    const QString path = home() + "/onedrive/elsewhere.bin";
    makeSizedFile(path, 6000000);
    for (const QString& url :
         {other.url("/up/session-1"),
          QString(m_server.baseUrl()).replace("127.0.0.1", "localhost") + "/up/session-1",
          QStringLiteral("ftp://127.0.0.1/up")}) {
        SCOPED_TRACE(url.toStdString());
        m_fake.clearSteps();
        m_fake.inject("session", FakeHttpResponse::json(
                                     200, QJsonDocument(QJsonObject{{"uploadUrl", url}}).toJson()));
        const ProviderTaskOutcome o = run(path);
        EXPECT_FALSE(o.success);
        EXPECT_EQ(o.failureTitle, "Unable to upload file to OneDrive");
        EXPECT_EQ(m_fake.steps().last(), "session") << "a request after the session's";
        EXPECT_EQ(other.requestCount(), 0);
    }
}

TEST_F(OneDrive, TheSessionBodyIsValidJsonForAnyName) {
    struct Case {
        QString name;
        QByteArray body;
    };
    const QList<Case> cases = {
        {"shot.png",
         R"({"item":{"@microsoft.graph.conflictBehavior":"rename","name":"shot.png"}})"},
        {"a \"quoted\" name.png",
         R"({"item":{"@microsoft.graph.conflictBehavior":"rename","name":"a quoted name.png"}})"},
        {"back\\slash\tand.png",
         R"({"item":{"@microsoft.graph.conflictBehavior":"rename","name":"back\\slash\tand.png"}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneDriveClient::sessionBody(c.name), c.body) << c.name.toStdString();
        QJsonParseError error{};
        QJsonDocument::fromJson(OneDriveClient::sessionBody(c.name), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << c.name.toStdString();
    }
    // The address carries the whole name as given, escaped; the session asks for it without
    // its quotes.
    const QString path = home() + "/onedrive/a \"b\" #?&.png";
    writeFile("onedrive/a \"b\" #?&.png", "x");
    const ProviderTaskOutcome o = run(path);
    ASSERT_TRUE(o.success) << o.failureText.toStdString()
                           << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.sessionName(), "a \"b\" #?&.png");
    EXPECT_EQ(QJsonDocument::fromJson(m_fake.sessionBody())["item"]["name"].toString(),
              "a b #?&.png");
}

TEST_F(OneDrive, TokenBodiesAreEncodedValueByValueAndTheSecretIsOptional) {
    // Refresh tokens with form characters go through intact (the fake compares decoded values).
    m_fake.setTokens("a", "r+&%=/x y");
    ASSERT_TRUE(run(writeFile("onedrive/t.txt", "t")).success)
        << m_fake.problems().join("; ").toStdString();
    // A public registration sends no client_secret at all.
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeMicrosoft publicFake(server, QStringLiteral("ms-client"));
    UserDefaults::standard().setString(driveaddresses::microsoftLogin().key, server.baseUrl());
    UserDefaults::standard().setString(driveaddresses::kOneDriveClientSecret, QString());
    // The code exchange sends the verifier whose challenge the authorize page saw.
    HttpRequest authorize(
        "GET", server.url("/common/oauth2/v2.0/authorize?client_id=ms-client&response_type=code"
                          "&redirect_uri=skyvessel5%3A%2F%2F%2Fonedrive&state=S1"
                          "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                          "&code_challenge_method=S256"));
    authorize.redirects = RedirectPolicy::Never;
    const auto answer = HttpClient().perform(authorize);
    ASSERT_TRUE(answer);
    const QUrlQuery query(
        QUrl(QString::fromUtf8(answer->headers.value("Location").value_or(QByteArray()))));
    EXPECT_EQ(query.queryItemValue("state"), "S1");
    QSemaphore done;
    QString access, refresh;
    OneDriveClient::code(query.queryItemValue("code", QUrl::FullyDecoded),
                         "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
                         [&](const OneDriveClient::Failure& e, const QString& a, const QString& r) {
                             EXPECT_FALSE(e) << (e ? e->message.toStdString() : "");
                             access = a;
                             refresh = r;
                             done.release();
                         });
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    EXPECT_EQ(access, publicFake.accessToken());
    EXPECT_EQ(refresh, publicFake.refreshToken());
    EXPECT_EQ(publicFake.codeVerifier(), "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_TRUE(publicFake.problems().isEmpty()) << publicFake.problems().join("; ").toStdString();
}

TEST_F(OneDrive, WithoutATokenNothingIsSentAndACancelStopsTheRunningPart) {
    auto client = std::make_shared<OneDriveClient>(QString(), QString());
    QSemaphore done;
    QString message;
    client->drive([&](const OneDriveClient::Failure& e, const QString&) {
        message = e ? e->message : QString();
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_EQ(message, "No OneDrive token available.");
    client->deleteFileWithId("1", [&](const OneDriveClient::Failure& e) {
        message = e ? e->message : QString();
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_EQ(message, "No OneDrive token available.");
    EXPECT_EQ(m_server.requestCount(), 0);

    const QString path = home() + "/onedrive/cancel.bin";
    makeSizedFile(path, 12000000);
    std::atomic<int> reports{0};
    const ProviderTaskOutcome o = run(path, [&reports](double) { return ++reports < 2; });
    EXPECT_FALSE(o.success);
    EXPECT_LE(m_fake.parts().size(), 1) << "a part after the cancel";
    EXPECT_EQ(m_fake.steps().count("link"), 0);
}

TEST_F(OneDrive, DeletionRemovesTheItem) {
    const ProviderTaskOutcome o = run(writeFile("onedrive/d.txt", "d"));
    ASSERT_TRUE(o.success);
    auto client = std::make_shared<OneDriveClient>(m_fake.accessToken(), QString());
    QSemaphore done;
    std::optional<Error> first, second;
    client->deleteFileWithId(o.identifier, [&](const OneDriveClient::Failure& e) {
        first = e;
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_FALSE(first);
    EXPECT_EQ(m_fake.deleted(), QStringList{o.identifier});
    client->deleteFileWithId(o.identifier, [&](const OneDriveClient::Failure& e) {
        second = e;
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, 404);
}

TEST_F(OneDrive, ASignInStoresTokensAndAccountAndSigningOutForgetsBothTokens) {
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    // A new connection is named after the account, or "OneDrive" without one.
    for (const QString& email : {QStringLiteral("me@example.org"), QString()}) {
        const Result<QString> key = onedrivesignin::store({}, email, "acc", "ref");
        ASSERT_TRUE(key) << key.error().message.toStdString();
        const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(*key);
        EXPECT_EQ(dict::getString(record, "name"), email.isEmpty() ? "OneDrive" : email);
        EXPECT_EQ(dict::getString(record, "onedrive_email"), email);
        EXPECT_EQ(dict::getString(record, "uploadMethod"), "onedrive");
    }
    // Signing in again keeps the record's name and key; signing out keeps the record only.
    const Result<QString> key = onedrivesignin::store({}, "first@example.org", "a1", "r1");
    ASSERT_TRUE(key);
    ASSERT_TRUE(onedrivesignin::store(*key, "second@example.org", "a2", "r2"));
    const Dict again = VXCoreDataService::sharedInstance().getConnectionWithKey(*key);
    EXPECT_EQ(dict::getString(again, "name"), "first@example.org");
    EXPECT_EQ(dict::getString(again, "onedrive_email"), "second@example.org");
    m_key = *key;
    EXPECT_EQ(stored(SecretKind::Primary), "a2");
    EXPECT_EQ(stored(SecretKind::Refresh), "r2");
    ASSERT_TRUE(onedrivesignin::signOut(*key));
    EXPECT_TRUE(stored(SecretKind::Primary).isEmpty());
    EXPECT_TRUE(stored(SecretKind::Refresh).isEmpty());
    EXPECT_TRUE(VXCoreDataService::sharedInstance().hasConnectionWithKey(*key));
    // A key that names no connection stores no record.
    EXPECT_FALSE(onedrivesignin::store("NO-SUCH-KEY", "x", "a", "r"));
}
