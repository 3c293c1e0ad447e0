// The B2 client against the fake B2: the request sequence of single and large uploads, the
// upload-ticket cache, the retry after a stale ticket, the part time-out question, links and
// the refusals.

#include "TestEnvironment.h"
#include "fakes/FakeB2.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "transports/ProviderHosts.h"
#include "transports/b2/B2Texts.h"
#include "transports/b2/VXB2Client.h"
#include "upload/UploadFixture.h"

#include <QCryptographicHash>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

const QString kAccount = QStringLiteral("acc0001");
const QString kKey = QStringLiteral("K001secretkey");
const QString kBucketId = QStringLiteral("bkt123");

class B2Client : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        m_alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(m_alerts);
        ASSERT_TRUE(m_server.start());
        m_fake = std::make_unique<FakeB2>(m_server, kAccount, kKey, kBucketId, 4096);
        UserDefaults::standard().setString(providerhosts::b2ApiUrl().key, m_server.baseUrl());
        VXB2Client::timings() = B2Timings{};
        for (const char* kind : {"uploadUrl", "authToken", "timestamp"})
            SecureDefaults::standard().remove(
                QStringLiteral("b2-%1-%2-%3").arg(QLatin1String(kind), kAccount, kBucketId));
    }
    void TearDown() override {
        UserDefaults::standard().remove(providerhosts::b2ApiUrl().key);
        VXB2Client::timings() = B2Timings{};
        EXPECT_TRUE(m_fake->problems().isEmpty()) << m_fake->problems().join('\n').toStdString();
    }

    // Authorizes and waits: the client, or nothing and B2's refusal text.
    std::pair<std::shared_ptr<VXB2Client>, QString>
    client(const QString& bucket = QStringLiteral("shots"), const QString& key = kKey) {
        std::mutex mutex;
        std::condition_variable done;
        bool called = false;
        std::pair<std::shared_ptr<VXB2Client>, QString> out;
        VXB2Client::clientWithAccountId(QStringLiteral(" acc 0001 "), key, kBucketId, bucket,
                                        [&](std::shared_ptr<VXB2Client> c, const QString& text) {
                                            std::lock_guard lock(mutex);
                                            out = {c, text};
                                            called = true;
                                            done.notify_all();
                                        });
        std::unique_lock lock(mutex);
        EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return called; }));
        return out;
    }

    B2UploadResult upload(VXB2Client& c, const QString& path, const QString& name = {},
                          const QString& domain = {}, std::vector<double>* fractions = nullptr) {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<B2UploadResult> result;
        c.uploadFileAtPath(
            path, name,
            [&](const B2UploadResult& r) {
                std::lock_guard lock(mutex);
                result = r;
                done.notify_all();
            },
            [&](double f) {
                std::lock_guard lock(mutex);
                if (fractions)
                    fractions->push_back(f);
            },
            domain);
        std::unique_lock lock(mutex);
        // Alerts are answered on the main thread: keep it turning while waiting.
        while (!result) {
            lock.unlock();
            waitUntil([] { return false; }, 20);
            lock.lock();
        }
        return *result;
    }

    QString sample(const QString& name, qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7919) >> 3);
        return writeFile(QStringLiteral("files/") + name, bytes);
    }

    FakeHttpServer m_server;
    std::unique_ptr<FakeB2> m_fake;
    std::shared_ptr<RecordingAlerts> m_alerts;
};

TEST_F(B2Client, AFileOneByteOverThePartSizeGoesAsStartTwoPartsAndFinish) {
    auto [c, refusal] = client();
    ASSERT_TRUE(c) << refusal.toStdString();
    EXPECT_EQ(c->accountId(), QStringLiteral("acc0001")) << "blanks removed";
    EXPECT_EQ(c->recommendedPartSize(), 4096);
    const QString path = sample(QStringLiteral("big.bin"), 4097);
    std::vector<double> fractions;
    const B2UploadResult r = upload(*c, path, QStringLiteral("big.bin"), {}, &fractions);
    ASSERT_FALSE(r.failed()) << r.errorText.toStdString();
    EXPECT_EQ(m_fake->calls(), (QStringList{"authorize", "start_large_file", "get_upload_part_url",
                                            "upload_part", "upload_part", "finish_large_file"}));
    const auto stored = m_fake->file(QStringLiteral("big.bin"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, readFile(path));
    EXPECT_EQ(stored->contentType, QStringLiteral("binary/octet-stream"));
    EXPECT_EQ(r.fileId, stored->fileId);
    EXPECT_EQ(r.link, m_fake->downloadUrl() + QStringLiteral("/file/shots/big.bin"));
    ASSERT_FALSE(fractions.empty());
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));

    // Exactly the part size is one request.
    const B2UploadResult single = upload(*c, sample(QStringLiteral("edge.bin"), 4096));
    ASSERT_FALSE(single.failed()) << single.errorText.toStdString();
    EXPECT_EQ(m_fake->count(QStringLiteral("upload_file")), 1);
    EXPECT_EQ(m_fake->count(QStringLiteral("upload_part")), 2);
}

TEST_F(B2Client, TwoSmallUploadsInARowAskForOneUploadUrl) {
    auto [c, refusal] = client();
    ASSERT_TRUE(c);
    ASSERT_FALSE(upload(*c, sample(QStringLiteral("one.png"), 100)).failed());
    auto [c2, refusal2] = client();
    ASSERT_TRUE(c2);
    ASSERT_FALSE(upload(*c2, sample(QStringLiteral("two.png"), 200)).failed());
    EXPECT_EQ(m_fake->count(QStringLiteral("get_upload_url")), 1);
    EXPECT_EQ(m_fake->count(QStringLiteral("upload_file")), 2);
    EXPECT_EQ(m_fake->file(QStringLiteral("two.png"))->contentType, QStringLiteral("image/png"));

    // A ticket 19 hours old is still used; one of 20 hours is replaced.
    SecureDefaults& secure = SecureDefaults::standard();
    secure.setObject(c->timestampKey(), QDateTime::currentDateTimeUtc().addSecs(-19 * 3600));
    ASSERT_FALSE(upload(*c2, sample(QStringLiteral("three.png"), 10)).failed());
    EXPECT_EQ(m_fake->count(QStringLiteral("get_upload_url")), 1);
    secure.setObject(c->timestampKey(), QDateTime::currentDateTimeUtc().addSecs(-20 * 3600));
    ASSERT_FALSE(upload(*c2, sample(QStringLiteral("four.png"), 10)).failed());
    EXPECT_EQ(m_fake->count(QStringLiteral("get_upload_url")), 2);
}

TEST_F(B2Client, AStaleTicketIsForgottenAndTheUploadTriedOnceMoreUnderTheSameName) {
    auto [c, refusal] = client(QStringLiteral("shots/a/b"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->bucketName(), QStringLiteral("shots"));
    EXPECT_EQ(c->bucketFolder(), QStringLiteral("a/b"));
    m_fake->answerUploadsWithoutFileId(1);
    const B2UploadResult r =
        upload(*c, sample(QStringLiteral("x y.png"), 300), QStringLiteral("x y.png"));
    ASSERT_FALSE(r.failed()) << r.errorText.toStdString();
    EXPECT_EQ(m_fake->count(QStringLiteral("get_upload_url")), 2) << "the ticket was fetched anew";
    EXPECT_EQ(r.fileName, QStringLiteral("a/b/x y.png"));
    EXPECT_EQ(r.link, m_fake->downloadUrl() + QStringLiteral("/file/shots/a/b/x+y.png"));

    // A second stale answer on the same client ends the upload with the status's reason.
    m_fake->answerUploadsWithoutFileId(2, 401);
    const B2UploadResult failed = upload(*c, sample(QStringLiteral("z.png"), 30));
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.errorText, b2texts::retryFailed(401));
    EXPECT_FALSE(SecureDefaults::standard().contains(c->uploadUrlKey()));
    EXPECT_FALSE(VXB2Client::sharedClient().isRegistered(c.get()));
}

TEST_F(B2Client, LinksFollowTheStripFolderAndDomainRules) {
    struct Case {
        const char* name;
        QString bucket;
        bool strip;
        QString domain;
        QString fileName;
        QString link; // after the base
    };
    const Case cases[] = {
        {"folder, not stripped",
         QStringLiteral("shots/a/b"),
         false,
         {},
         QStringLiteral("a/b/x.png"),
         QStringLiteral("/file/shots/a/b/x.png")},
        {"no folder: slashes stay encoded",
         QStringLiteral("shots"),
         false,
         {},
         QStringLiteral("page/x.png"),
         QStringLiteral("/file/shots/page%2Fx.png")},
        {"stripped",
         QStringLiteral("shots"),
         true,
         {},
         QStringLiteral("page/x y.png"),
         QStringLiteral("/page/x+y.png")},
        {"stripped on a domain", QStringLiteral("shots/a"), true, QStringLiteral("cdn.example.com"),
         QStringLiteral("a/ü.png"), QStringLiteral("/a/%C3%BC.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [client, refusal] = this->client(c.bucket);
        ASSERT_TRUE(client);
        client->setStrip(c.strip);
        const QString base =
            c.domain.isEmpty() ? m_fake->downloadUrl() : QStringLiteral("https://") + c.domain;
        EXPECT_EQ(client->linkForFileName(c.fileName, c.domain), base + c.link);
    }
}

TEST_F(B2Client, ATimedOutPartAsksAndIsRetriedOrCancelled) {
    VXB2Client::timings().partIdleSeconds = 1;
    VXB2Client::timings().retryDelayMs = 0;
    auto [c, refusal] = client();
    ASSERT_TRUE(c);
    const QString path = sample(QStringLiteral("slow.bin"), 9000);

    m_fake->stallParts(1, 2500);
    m_alerts->answers = {1}; // "Wait 30s, then retry"
    const B2UploadResult retried = upload(*c, path);
    ASSERT_FALSE(retried.failed()) << retried.errorText.toStdString();
    ASSERT_EQ(m_alerts->titles.size(), 1);
    EXPECT_EQ(m_alerts->titles[0], b2texts::partTimedOutTitle(QStringLiteral("slow.bin"), 1));
    EXPECT_EQ(m_fake->file(QStringLiteral("slow.bin"))->bytes, readFile(path));

    m_fake->stallParts(1, 2500);
    m_alerts->answers = {0}; // "Cancel upload"
    const auto finishes = m_fake->count(QStringLiteral("finish_large_file"));
    const B2UploadResult cancelled = upload(*c, path, QStringLiteral("other.bin"));
    EXPECT_TRUE(cancelled.failed());
    EXPECT_EQ(cancelled.errorText, b2texts::cancelledByUser());
    EXPECT_EQ(m_fake->count(QStringLiteral("finish_large_file")), finishes)
        << "no finish after cancel";
    EXPECT_FALSE(m_fake->file(QStringLiteral("other.bin")));
}

TEST_F(B2Client, RefusalsComeBackWithB2sWords) {
    auto [none, refusal] = client(QStringLiteral("shots"), QStringLiteral("wrong"));
    EXPECT_FALSE(none);
    EXPECT_EQ(refusal, QStringLiteral("bad_auth_token: Invalid accountId or applicationKeyId"));

    m_fake->answerNext(QStringLiteral("authorize"), FakeHttpResponse::json(500, "{}"));
    auto [none2, refusal2] = client();
    EXPECT_FALSE(none2);
    EXPECT_EQ(refusal2, QStringLiteral(": "));

    struct Case {
        int status;
        QString text;
    };
    for (const Case& t :
         {Case{503, b2texts::ticketFailed(503)}, Case{400, b2texts::ticketFailed(400)},
          Case{401, b2texts::ticketFailed(401)}}) {
        auto [c, r] = client();
        ASSERT_TRUE(c);
        SecureDefaults::standard().remove(c->uploadUrlKey());
        m_fake->answerNext(QStringLiteral("get_upload_url"),
                           FakeHttpResponse::json(t.status, R"({"code":"x","message":"y"})"));
        const B2UploadResult failed = upload(*c, sample(QStringLiteral("t.png"), 10));
        EXPECT_EQ(failed.errorText, t.text) << t.status;
    }
}

TEST_F(B2Client, DeletesAFileVersion) {
    auto [c, refusal] = client();
    ASSERT_TRUE(c);
    const B2UploadResult r = upload(*c, sample(QStringLiteral("gone.png"), 10));
    ASSERT_FALSE(r.failed());
    struct Outcome {
        bool done = false;
        std::optional<Error> error;
        QString text;
    };
    auto remove = [&](const QString& id) {
        std::mutex mutex;
        std::condition_variable cv;
        Outcome out;
        c->deleteFileWithIdentifier(id, QStringLiteral("gone.png"),
                                    [&](const std::optional<Error>& e, const QString& t) {
                                        std::lock_guard lock(mutex);
                                        out = {true, e, t};
                                        cv.notify_all();
                                    });
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return out.done; });
        return out;
    };
    const Outcome ok = remove(r.fileId);
    EXPECT_FALSE(ok.error);
    EXPECT_FALSE(m_fake->file(QStringLiteral("gone.png")));
    const Outcome again = remove(r.fileId);
    EXPECT_TRUE(again.error);
    EXPECT_TRUE(again.text.endsWith(QStringLiteral("File not present")))
        << again.text.toStdString();
}

} // namespace
