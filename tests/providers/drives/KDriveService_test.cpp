// The kDrive client against its fake: the folder as the user named it (normalised, encoded
// once), the two requests of an upload, the texts of every failing answer, identifiers that
// cannot form an address, the connection test and the deletion.

#include "DriveTestSupport.h"
#include "fakes/FakeKDrive.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/KDriveService.h"

using namespace sv;
using namespace sv::test;

namespace {

class KDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        UserDefaults::standard().setString(driveaddresses::kdriveApi().key, m_server.baseUrl());
    }
    std::shared_ptr<KDriveService> client(const QString& folder = QStringLiteral("Docs"),
                                          const QString& driveId = QStringLiteral("4242")) {
        return std::make_shared<KDriveService>(QStringLiteral("kd-token"), driveId, folder,
                                               ServiceProgressCallback{});
    }
    ServiceOutcome upload(const std::shared_ptr<KDriveService>& c, const QString& name,
                          const QString& path) {
        return awaitService([&](ServiceUploadCompletion done) {
            c->uploadFileWithFilename(name, path, std::move(done));
        });
    }

    FakeHttpServer m_server;
    FakeKDrive m_fake{m_server, QStringLiteral("4242"), QStringLiteral("kd-token")};
};

} // namespace

TEST_F(KDrive, FolderNamesAreNormalisedAndReachTheServiceAsTyped) {
    const QList<std::pair<QString, QString>> folders = {
        {"Docs", "/Docs/"},       {"/Docs", "/Docs/"},
        {"Docs/", "/Docs/"},      {"", "/"},
        {"My Docs", "/My Docs/"}, {"a/b c", "/a/b c/"},
        {"50%+1", "/50%+1/"},     {"Fotos \u00E4", "/Fotos \u00E4/"},
    };
    const QString path = writeFile("kd/n.png", "n");
    for (const auto& [typed, expected] : folders) {
        EXPECT_EQ(KDriveService::normalisedFolder(typed), expected);
        m_server.clearRequests();
        const ServiceOutcome o = upload(client(typed), "n.png", path);
        ASSERT_TRUE(o.ok) << typed.toStdString() << ": " << o.message.toStdString();
        const FakeHttpRequest sent = m_server.requests().value(0);
        EXPECT_EQ(sent.queryValue("directory_path"), expected) << sent.query.toStdString();
    }
    // Encoded once: a space is %20 in the query, never %2520.
    const QString url = *client("My Docs")->transferUrl("n.png", 1);
    EXPECT_TRUE(url.contains("directory_path=%2FMy%20Docs%2F")) << url.toStdString();
}

TEST_F(KDrive, AnUploadIsATransferAndALinkWithTheFileIdAsIdentifier) {
    const QString path = writeFile("kd/r\u00E9sum\u00E9 1.pdf", QByteArray(70000, 'p'));
    const ServiceOutcome o = upload(client(), "r\u00E9sum\u00E9 1.pdf", path);
    ASSERT_TRUE(o.ok) << o.message.toStdString() << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(methodsAndPaths(m_server),
              (QStringList{"POST /2/drive/4242/upload", "POST /2/drive/4242/files/1001/link"}));
    EXPECT_EQ(o.value, "1001");
    EXPECT_EQ(o.link, FakeKDrive::linkFor(1001));
    const FakeHttpRequest sent = m_server.requests().first();
    EXPECT_EQ(sent.queryValue("file_name"), "r\u00E9sum\u00E9 1.pdf");
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer kd-token"));
    EXPECT_EQ(m_fake.files().value(1001).size, 70000);
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(KDrive, EveryFailingAnswerEndsWithItsTextAndNothingAfterIt) {
    struct Case {
        const char* step;
        FakeHttpResponse answer;
        QString message;
        int requests;
    };
    FakeHttpResponse closed;
    closed.closeWithoutAnswer = true;
    const QString unknown = "kDrive API response was not successful: Unknown error";
    const QList<Case> cases = {
        {"upload", closed, "Failed to request kdrive API.", 1},
        {"upload", FakeHttpResponse::json(500, "{}"), "kDrive API response was not successful: 500",
         1},
        {"upload", FakeHttpResponse::text(200, "ok"), "Failed to parse kDrive API response.", 1},
        {"upload", FakeHttpResponse::json(200, R"({"data":{"id":"12"}})"), unknown, 1},
        {"upload", FakeHttpResponse::json(200, R"({"data":{"id":1.5}})"), unknown, 1},
        {"upload",
         FakeHttpResponse::json(200, R"({"result":"error","error":{"description":"Quota"}})"),
         "kDrive API response was not successful: Quota", 1},
        {"link", closed, "Failed to request kDrive API.", 2},
        {"link", FakeHttpResponse::json(403, "{}"),
         "Unable to create download link for file on kDrive: HTTP 403", 2},
        {"link", FakeHttpResponse::text(200, "x"), "Failed to parse response from kDrive API.", 2},
        {"link", FakeHttpResponse::json(200, R"({"data":{}})"), unknown, 2},
        {"link", FakeHttpResponse::json(200, R"({"data":{"url":"file:///etc/passwd"}})"), unknown,
         2},
    };
    const QString path = writeFile("kd/f.txt", "x");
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
        EXPECT_EQ(o.message, c.message) << c.step << " " << c.answer.body.toStdString();
        EXPECT_EQ(o.calls, 1) << c.step;
        if (c.answer.closeWithoutAnswer) {
            EXPECT_GE(m_server.requestCount(), c.requests) << c.step;
            EXPECT_LE(m_server.requestCount(), c.requests + 1) << c.step;
        } else {
            EXPECT_EQ(m_server.requestCount(), c.requests) << c.step;
        }
    }
    m_fake.clearInjected();

    // Identifiers that are no numbers send nothing.
    m_server.clearRequests();
    const QString noUrl = "Failed to form URL for kDrive; please validate folder name for "
                          "unallowed characters or contact support.";
    EXPECT_EQ(upload(client("Docs", "42/../1"), "f.txt", path).message, noUrl);
    QSemaphore removed;
    QString message;
    client()->deleteFileWithPath("1?x=1", [&](bool, const QString& m) {
        message = m;
        removed.release();
    });
    ASSERT_TRUE(removed.tryAcquire(1, 10000));
    EXPECT_EQ(message, noUrl);
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(KDrive, TheTestSendsTheBundledImageAndADeletionNeedsTheServicesSuccess) {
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
    EXPECT_EQ(link, FakeKDrive::linkFor(1001));
    EXPECT_EQ(m_fake.files().value(1001).name, "test-connection.png");

    const auto remove = [this](const QString& id) {
        QSemaphore removed;
        std::pair<bool, QString> result;
        client()->deleteFileWithPath(id, [&](bool success, const QString& message) {
            result = {success, message};
            removed.release();
        });
        EXPECT_TRUE(removed.tryAcquire(1, 30000));
        return result;
    };
    EXPECT_EQ(remove("1001"), std::make_pair(true, QString()));
    EXPECT_EQ(remove("1001"),
              std::make_pair(false, QString("Unable to delete file from kDrive: HTTP 404")));
    m_fake.inject("delete", FakeHttpResponse::json(
                                200, R"({"result":"error","error":{"description":"Locked"}})"));
    EXPECT_EQ(remove("7"),
              std::make_pair(false, QString("kDrive API response was not successful: Locked")));
}
