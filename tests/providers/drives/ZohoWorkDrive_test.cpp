// Zoho WorkDrive against its fake over TLS: the refresh once the expiry has passed (a form
// body, the update callback with the new token), the six requests of an upload with the stream
// headers, the folder found or made, the texts of every failing answer, a cancel, and the
// origins credentials may go to.

#include "DriveTestSupport.h"
#include "fakes/FakeZoho.h"
#include "fakes/TestCertificate.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/ZohoWorkDriveService.h"

#include <QDateTime>
#include <QDir>

using namespace sv;
using namespace sv::test;

namespace {

class Zoho : public ::testing::Test {
protected:
    void SetUp() override {
        const auto cert = makeSelfSignedCertificate(home() + "/zoho-tls");
        ASSERT_TRUE(cert);
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
        auto& d = UserDefaults::standard();
        d.setObject(driveaddresses::kZohoAllowedOrigins, QVariantList{m_server.baseUrl()});
        d.setString(driveaddresses::kZohoClientId, QStringLiteral("1000.ZOHOCLIENT"));
        d.setString(driveaddresses::kZohoClientSecret, QStringLiteral("zoho+secret&=1"));
    }
    void TearDown() override { qunsetenv("SV_EXTRA_CA_BUNDLE"); }

    std::shared_ptr<ZohoWorkDriveService> client(const QDateTime& expiry,
                                                 ServiceProgressCallback progress = {}) {
        ZohoCredentials c;
        c.accessToken = m_fake.accessToken();
        c.refreshToken = m_fake.refreshToken();
        c.domain = m_server.baseUrl();
        c.apiDomain = m_server.baseUrl();
        c.expiry = expiry;
        return std::make_shared<ZohoWorkDriveService>(
            c, std::move(progress), [this](const QString& token, const QVariant& expiry) {
                std::lock_guard lock(m_mutex);
                m_updates << qMakePair(token, expiry.toDateTime());
            });
    }
    bool refresh(const std::shared_ptr<ZohoWorkDriveService>& c) {
        QSemaphore done;
        bool ok = false;
        c->regenerateTokenWithCompletion([&](bool success, const QString&) {
            ok = success;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 30000));
        return ok;
    }
    ServiceOutcome upload(const std::shared_ptr<ZohoWorkDriveService>& c, const QString& path) {
        return awaitService(
            [&](ServiceUploadCompletion done) { c->uploadFileWithPath(path, std::move(done)); });
    }

    FakeHttpServer m_server;
    FakeZoho m_fake{m_server, QStringLiteral("1000.ZOHOCLIENT"), QStringLiteral("zoho+secret&=1")};
    std::mutex m_mutex;
    QList<QPair<QString, QDateTime>> m_updates;
};

} // namespace

TEST_F(Zoho, AnExpiredTokenIsRenewedOnceThenTheUploadMakesItsRequests) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto c = client(now.addSecs(-1));
    ASSERT_TRUE(refresh(c));
    EXPECT_EQ(m_fake.steps(), QStringList{"token"});
    {
        std::lock_guard lock(m_mutex);
        ASSERT_EQ(m_updates.size(), 1);
        EXPECT_EQ(m_updates.first().first, m_fake.accessToken());
        EXPECT_GE(m_updates.first().second, now.addSecs(3590));
    }
    const FakeHttpRequest token = m_server.requests().first();
    EXPECT_FALSE(token.target.contains("secret") || token.target.contains("refresh"));
    EXPECT_TRUE(token.body.contains("client_secret=zoho%2Bsecret%26%3D1"));

    const QString path = writeFile("z/report\nQ1.pdf", "pdf bytes");
    const ServiceOutcome o = upload(c, path);
    ASSERT_TRUE(o.ok) << o.message.toStdString() << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(o.value, "res-1");
    EXPECT_EQ(o.link, m_fake.permalinkFor("res-1"));
    EXPECT_EQ(m_fake.steps(), (QStringList{"token", "me", "team", "privatespace", "list", "create",
                                           "upload", "share"}));
    const FakeHeaders h = m_fake.lastUploadHeaders();
    const auto header = [&h](const QByteArray& name) {
        for (const auto& [k, v] : h)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return QByteArray();
    };
    EXPECT_EQ(header("x-filename"), QByteArray("report_Q1.pdf"));

    // A token that is still valid: no request; the folder is found in the listing now.
    m_fake.clearSteps();
    auto fresh = client(now.addSecs(600));
    ASSERT_TRUE(refresh(fresh));
    ASSERT_TRUE(upload(fresh, path).ok);
    EXPECT_EQ(m_fake.steps(),
              (QStringList{"me", "team", "privatespace", "list", "upload", "share"}));
    EXPECT_EQ(m_fake.foldersMade(), 1);
}

TEST_F(Zoho, EveryFailingAnswerEndsWithItsText) {
    struct Case {
        const char* step;
        FakeHttpResponse answer;
        QString message;
    };
    // An answer that is no HTTP: a transport failure the client does not retry.
    FakeHttpResponse closed;
    closed.rawAnswer = "not an answer\r\n\r\n";
    const QList<Case> cases = {
        {"me", FakeHttpResponse::json(401, "{}"), "Failed to get folder ID from Zoho"},
        {"team", FakeHttpResponse::json(200, R"({"data":{"id":"a/../b"}})"),
         "Failed to get folder ID from Zoho"},
        {"privatespace", FakeHttpResponse::json(200, R"({"data":[]})"),
         "Failed to get folder ID from Zoho"},
        {"list", FakeHttpResponse::json(500, "{}"), "Failed to get folder from Zoho"},
        {"create", FakeHttpResponse::json(200, R"({"data":{"id":"x"}})"),
         "Failed to create folder for uploads"},
        {"upload", closed, "Failed to request Zoho API"},
        {"upload", FakeHttpResponse::text(500, ""), "Invalid response from Zoho: "},
        {"upload", FakeHttpResponse::text(200, "\xff\xfe"), "Failed to read response from Zoho: -"},
        {"upload", FakeHttpResponse::json(200, "{}"), "Failed to request Zoho API: 200"},
        {"share", FakeHttpResponse::json(200, R"({"ok":1})"),
         R"(Invalid response from Zoho: {"ok":1})"},
        {"share", FakeHttpResponse::json(201, R"({"data":{}})"),
         R"(Failed to read response from Zoho: {"data":{}})"},
        {"share",
         FakeHttpResponse::json(201, R"({"data":{"attributes":{"permalink":"webcal://z/1"}}})"),
         R"(Failed to read response from Zoho: {"data":{"attributes":{"permalink":"webcal://z/1"}}})"},
    };
    const QString path = writeFile("z/f.txt", "f");
    for (const Case& c : cases) {
        m_fake.inject(c.step, c.answer);
        const ServiceOutcome o = upload(client(QDateTime::currentDateTimeUtc().addSecs(600)), path);
        EXPECT_FALSE(o.ok) << c.step;
        EXPECT_EQ(o.message, c.message) << c.step;
        EXPECT_EQ(o.calls, 1) << c.step;
    }
    // A refused refresh: no update, the old token stays.
    m_fake.inject("token", FakeHttpResponse::json(400, R"({"error":"invalid_code"})"));
    auto c = client(QDateTime::currentDateTimeUtc().addSecs(-60));
    EXPECT_FALSE(refresh(c));
    EXPECT_EQ(c->accessToken(), m_fake.accessToken());
    m_fake.inject("token",
                  FakeHttpResponse::json(200, R"({"access_token":"t","expires_in":"3600"})"));
    EXPECT_FALSE(refresh(c));
    std::lock_guard lock(m_mutex);
    EXPECT_TRUE(m_updates.isEmpty());
}

TEST_F(Zoho, AFalseProgressAnswerCancelsTheTransfer) {
    const QString path = home() + "/z/big.bin";
    QDir().mkpath(home() + "/z");
    makeSizedFile(path, 24 * 1024 * 1024);
    const ServiceOutcome o = upload(client(QDateTime::currentDateTimeUtc().addSecs(600),
                                           [](double f) {
                                               EXPECT_LE(f, 1.0);
                                               return false;
                                           }),
                                    path);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Failed to request Zoho API");
    EXPECT_EQ(o.calls, 1);
}

TEST_F(Zoho, CredentialsGoOnlyToHttpsOriginsOnTheAllowList) {
    UserDefaults::standard().setObject(driveaddresses::kZohoAllowedOrigins, QVariantList{});
    const QList<std::pair<QString, bool>> origins = {
        {"https://accounts.zoho.eu", true},       {"https://www.zohoapis.com.au", true},
        {"https://ACCOUNTS.zoho.com/", true},     {"http://accounts.zoho.eu", false},
        {"https://accounts.zoho.eu.evil", false}, {"https://evil.test", false},
        {"https://accounts.zoho.eu/x", false},    {"https://me@accounts.zoho.eu", false},
        {"https://accounts.zoho.eu?x=1", false},  {"", false},
    };
    for (const auto& [url, allowed] : origins)
        EXPECT_EQ(ZohoWorkDriveService::allowedOrigin(url).has_value(), allowed)
            << url.toStdString();

    // Not on the list: nothing is sent, neither the refresh nor the code exchange.
    auto c = client(QDateTime::currentDateTimeUtc().addSecs(-1));
    EXPECT_FALSE(refresh(c));
    QSemaphore done;
    ZohoWorkDriveService::getAccessAndRefreshTokenWithServer(
        m_server.baseUrl(), "code", [&](const std::optional<ZohoTokens>& t, const QString&) {
            EXPECT_FALSE(t);
            done.release();
        });
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    EXPECT_EQ(m_server.requestCount(), 0);

    EXPECT_EQ(ZohoWorkDriveService::uploadBase("https://www.zohoapis.eu"),
              "https://upload.zoho.eu");
    EXPECT_EQ(ZohoWorkDriveService::uploadBase("https://127.0.0.1:8443"), "https://127.0.0.1:8443");
    EXPECT_EQ(ZohoWorkDriveService::headerFileName("a\r\nb\t\u2028c.png"),
              QByteArray("a__b__c.png"));
}
