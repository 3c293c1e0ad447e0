// The Koofr client against its fake: the four requests of an upload, the service's rename of a
// taken name, the texts of every failing answer (and that nothing is sent after one), a cancel
// from the progress callback, the connection test and the deletion.

#include "DriveTestSupport.h"
#include "fakes/FakeKoofr.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/KoofrService.h"

using namespace sv;
using namespace sv::test;

namespace {

class Koofr : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        UserDefaults::standard().setString(driveaddresses::koofrApi().key, m_server.baseUrl());
    }
    std::shared_ptr<KoofrService> client(const QString& password = QStringLiteral("app-pw"),
                                         ServiceProgressCallback progress = {}) {
        return std::make_shared<KoofrService>(password, QStringLiteral("me@example.com"),
                                              std::move(progress));
    }
    ServiceOutcome upload(const std::shared_ptr<KoofrService>& c, const QString& name,
                          const QString& path) {
        return awaitService([&](ServiceUploadCompletion done) {
            c->uploadFileWithFilename(name, path, std::move(done));
        });
    }

    FakeHttpServer m_server;
    FakeKoofr m_fake{m_server, QStringLiteral("me@example.com"), QStringLiteral("app-pw")};
};

} // namespace

TEST_F(Koofr, UploadsIntoThePrimaryMountAndFollowsTheNameTheServiceStored) {
    const QString path = writeFile("k/a b&c.png", "first file");
    const ServiceOutcome first = upload(client(), "a b&c.png", path);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.value, "/Skyvessel/a b&c.png");
    EXPECT_EQ(first.link, m_fake.linkFor("/Skyvessel/a b&c.png"));
    EXPECT_EQ(first.calls, 1);
    const QString mount = QStringLiteral("/mounts/") + FakeKoofr::kMount;
    EXPECT_EQ(methodsAndPaths(m_server),
              (QStringList{"GET /api/v2.1/places", "POST /api/v2.1" + mount + "/files/folder",
                           "POST /content/api/v2.1" + mount + "/files/put",
                           "POST /api/v2.1" + mount + "/links"}));
    EXPECT_EQ(m_fake.files().value("a b&c.png"),
              QCryptographicHash::hash("first file", QCryptographicHash::Sha256).toHex());

    // The folder exists now (409) and the name is taken: the service's name is the identifier.
    const ServiceOutcome second = upload(client(), "a b&c.png", path);
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_EQ(second.value, "/Skyvessel/a b&c (1).png");
    EXPECT_EQ(second.link, m_fake.linkFor("/Skyvessel/a b&c (1).png"));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(Koofr, EveryFailingAnswerEndsWithItsTextAndNothingAfterIt) {
    struct Case {
        const char* step;
        FakeHttpResponse answer;
        QString message;
        int requests;
    };
    FakeHttpResponse closed;
    closed.closeWithoutAnswer = true;
    const QString unknown = "Koofr API response was not successful: Unknown error";
    const QList<Case> cases = {
        {"places", closed, "Failed to request Koofr API.", 1},
        {"places", FakeHttpResponse::json(500, "{}"), "Unable to get mount from Koofr: HTTP 500",
         1},
        {"places", FakeHttpResponse::text(200, "<html>"),
         "Failed to parse response from Koofr API.", 1},
        {"places", FakeHttpResponse::json(200, R"({"places":[{"id":"m"}]})"), unknown, 1},
        {"places", FakeHttpResponse::json(200, R"({"places":[{"id":"m","isPrimary":false}]})"),
         "No primary place found in Koofr API response.", 1},
        {"folder", FakeHttpResponse::json(403, "{}"),
         "Unable to create Skyvessel folder on Koofr: HTTP 403", 2},
        {"put", FakeHttpResponse::json(500, "{}"), "Koofr API response was not successful: 500", 3},
        {"put", FakeHttpResponse::text(200, "ok"), "Failed to parse Koofr API response.", 3},
        {"put", FakeHttpResponse::json(200, R"({"error":{"message":"Quota exceeded"}})"),
         "Koofr API response was not successful: Quota exceeded", 3},
        {"link", FakeHttpResponse::json(429, "{}"),
         "You have exceeded the amount of public download links in your Koofr plan. Please "
         "upgrade your plan to create more public download links, or delete existing links in "
         "the Koofr dashboard.",
         4},
        {"link", FakeHttpResponse::json(500, "{}"),
         "Unable to create download link for file on Koofr: HTTP 500", 4},
        {"link", FakeHttpResponse::json(201, "{}"), unknown, 4},
        {"link", FakeHttpResponse::json(201, R"({"url":"webcal://app.koofr.net/links/1"})"),
         unknown, 4},
        {"link", FakeHttpResponse::json(201, R"({"url":"https://k/1\nfile:///etc/passwd"})"),
         unknown, 4},
    };
    const QString path = writeFile("k/f.txt", "x");
    for (const Case& c : cases) {
        m_server.clearRequests();
        m_fake.clearInjected();
        m_fake.inject(c.step, c.answer);
        // A connection that closes unanswered after an earlier request on it is tried once
        // more on a new one (libcurl's rule for reused connections): that one closes too.
        if (c.answer.closeWithoutAnswer)
            m_fake.inject(c.step, c.answer);
        const ServiceOutcome o = upload(client(), "f.txt", path);
        EXPECT_FALSE(o.ok) << c.step;
        EXPECT_EQ(o.message, c.message) << c.step;
        EXPECT_TRUE(o.link.isEmpty() && o.value.isEmpty()) << c.step;
        EXPECT_EQ(o.calls, 1) << c.step;
        if (c.answer.closeWithoutAnswer) {
            EXPECT_LE(m_server.requestCount(), c.requests + 1) << c.step;
        } else {
            EXPECT_EQ(m_server.requestCount(), c.requests) << c.step;
        }
    }

    // A wrong app password is the service's 401 on the first request.
    const ServiceOutcome denied = upload(client("wrong"), "f.txt", path);
    EXPECT_EQ(denied.message, "Access Denied (Invalid email or app password)");
}

TEST_F(Koofr, AFalseProgressAnswerCancelsTheTransferWithOneResult) {
    const QString path = home() + "/k/big.bin";
    QDir().mkpath(home() + "/k");
    makeSizedFile(path, 24 * 1024 * 1024);
    std::atomic<int> reports{0};
    auto c = client("app-pw", [&reports](double f) {
        EXPECT_LE(f, 1.0);
        return reports.fetch_add(1) < 0; // stop at the first report
    });
    const ServiceOutcome o = upload(c, "big.bin", path);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Failed to request Koofr API.");
    EXPECT_EQ(o.calls, 1);
    EXPECT_GE(reports.load(), 1);
    EXPECT_FALSE(m_fake.files().contains("big.bin"));
}

TEST_F(Koofr, TheTestSendsTheBundledImageAndADeletionRemovesByRemotePath) {
    QSemaphore done;
    bool ok = false;
    QString link;
    client()->testConnectionWithCompletion([&](bool success, const QString&, const QString& l) {
        ok = success;
        link = l;
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_TRUE(ok);
    EXPECT_EQ(link, m_fake.linkFor("/Skyvessel/test-connection.png"));
    QFile image(":/connection-test/test-connection.png");
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_EQ(m_fake.files().value("test-connection.png"),
              QCryptographicHash::hash(image.readAll(), QCryptographicHash::Sha256).toHex());

    const auto remove = [this](const QString& remotePath) {
        QSemaphore removed;
        std::pair<bool, QString> result;
        client()->deleteFileWithPath(remotePath, [&](bool success, const QString& message) {
            result = {success, message};
            removed.release();
        });
        EXPECT_TRUE(removed.tryAcquire(1, 30000));
        return result;
    };
    EXPECT_EQ(remove("/Skyvessel/test-connection.png"), std::make_pair(true, QString()));
    EXPECT_FALSE(m_fake.files().contains("test-connection.png"));
    EXPECT_EQ(remove("/Skyvessel/test-connection.png"),
              std::make_pair(false, QString("Unable to delete file from Koofr: HTTP 404")));
    m_fake.inject("remove", FakeHttpResponse::json(200, "{}"));
    EXPECT_EQ(
        remove("/Skyvessel/x"),
        std::make_pair(false, QString("Koofr API response was not successful: Unknown error")));
}
