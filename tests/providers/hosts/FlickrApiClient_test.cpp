// The Flickr client against the Flickr fake, whose every signature check is made by an
// independent OAuth 1.0a implementation: both token steps of the sign-in, the photo upload
// (signed fields, unsigned photo part, the photo id), Flickr's stat="fail" replies and replies
// without a photo id as failures, the deletion, and the cancel flag.

#include "TestEnvironment.h"
#include "fakes/FakeFlickr.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/FlickrApiClient.h"

#include <QSemaphore>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

// Records what the client reports.
struct Delegate : FlickrClientDelegate {
    void uploadRequestProgressUpdate(double fraction) override {
        std::lock_guard lock(mutex);
        progress << fraction;
    }
    void uploadRequestDidFailWithError(const Error& e) override {
        {
            std::lock_guard lock(mutex);
            error = e;
        }
        done.release();
    }
    void uploadRequestDidSucceedWithImageId(const QString& id) override {
        {
            std::lock_guard lock(mutex);
            photoId = id;
        }
        done.release();
    }
    std::mutex mutex;
    QList<double> progress;
    std::optional<Error> error;
    QString photoId;
    QSemaphore done;
};

class Flickr : public ::testing::Test {
protected:
    void SetUp() override {
        QString reason;
        if (!FakeFlickr::canCheckSignatures(&reason))
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start());
        for (const auto& [key, value] : m_fake.settings())
            UserDefaults::standard().setString(key, value);
    }
    std::shared_ptr<FlickrApiClient> signedIn() {
        auto c = std::make_shared<FlickrApiClient>();
        c->setToken(m_fake.accessToken(), m_fake.accessSecret());
        return c;
    }
    void expectNoProblems() {
        EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    }

    FakeHttpServer m_server;
    FakeFlickr m_fake{m_server, QStringLiteral("0123456789abcdef0123456789abcdef"),
                      QStringLiteral("fedcba9876543210")};
};

Result<FlickrToken> wait(const std::function<void(FlickrApiClient::TokenCompletion)>& start) {
    QSemaphore done;
    Result<FlickrToken> out = Error{};
    start([&](const Result<FlickrToken>& r) {
        out = r;
        done.release();
    });
    EXPECT_TRUE(done.tryAcquire(1, 30000));
    return out;
}

} // namespace

TEST_F(Flickr, SignInFetchesBothTokensSigned) {
    auto c = std::make_shared<FlickrApiClient>();
    const auto request = wait([&](auto done) { c->fetchRequestToken(done); });
    ASSERT_TRUE(request) << request.error().message.toStdString();
    EXPECT_EQ(request->token, m_fake.requestToken());
    EXPECT_EQ(request->secret, m_fake.requestSecret());
    EXPECT_EQ(c->tag(), "OAuth");
    EXPECT_EQ(FlickrApiClient::authorizationUrl(request->token),
              m_server.url("/oauth/authorize?oauth_token=req-token-1&perms=delete"));

    const auto access = wait([&](auto done) {
        c->fetchAccessToken(request->token, request->secret, m_fake.verifier(), done);
    });
    ASSERT_TRUE(access) << access.error().message.toStdString();
    EXPECT_EQ(access->token, m_fake.accessToken());
    EXPECT_EQ(access->secret, m_fake.accessSecret()); // "/" and "+" decoded
    EXPECT_EQ(access->userId, m_fake.userId());
    EXPECT_EQ(access->userName, m_fake.userName());
    EXPECT_EQ(access->fullName, "Some One");
    EXPECT_EQ(m_fake.signaturesChecked(), 2);
    expectNoProblems();

    // A wrong verifier is refused, and reported as an error.
    const auto refused = wait(
        [&](auto done) { c->fetchAccessToken(request->token, request->secret, "forged", done); });
    EXPECT_FALSE(refused);
}

TEST_F(Flickr, UploadSendsTheSignedFieldsAndReportsThePhotoId) {
    const QByteArray bytes = QByteArray(300 * 1024, 'p');
    const QString file = writeFile("shot.png", bytes);
    auto c = signedIn();
    auto d = std::make_shared<Delegate>();
    c->setDelegate(d);
    c->uploadImageFromPath(file, "My shot.png");
    EXPECT_EQ(c->tag(), "UploadImage");
    ASSERT_TRUE(d->done.tryAcquire(1, 30000));
    ASSERT_FALSE(d->error) << d->error->message.toStdString();
    EXPECT_EQ(d->photoId, "52000000001");
    expectNoProblems();
    ASSERT_FALSE(d->progress.isEmpty());
    EXPECT_DOUBLE_EQ(d->progress.last(), 1.0);

    const auto parts = m_fake.lastUpload();
    ASSERT_FALSE(parts.isEmpty());
    QMap<QByteArray, QByteArray> fields;
    for (const auto& p : parts)
        if (p.name != "photo")
            fields.insert(p.name, p.body);
    EXPECT_EQ(fields.value("title"), "My shot.png");
    EXPECT_EQ(fields.value("content_type"), "2");
    EXPECT_EQ(fields.value("hidden"), "2");
    EXPECT_TRUE(fields.contains("oauth_signature"));
    EXPECT_EQ(parts.last().name, "photo");
    EXPECT_EQ(parts.last().filename, std::optional<QByteArray>("My shot.png"));
    EXPECT_EQ(parts.last().contentType, "image/png");
    EXPECT_EQ(parts.last().body, bytes);
}

TEST_F(Flickr, AFailReplyOrOneWithoutAPhotoIdIsAFailure) {
    const QString file = writeFile("odd.qqq", "data");
    struct Case {
        std::function<void()> arrange;
        QString message;
    };
    const QList<Case> cases = {
        {[&] { m_fake.failNextUpload("User not found"); }, "User not found"},
        {[&] { m_fake.answerNextUploadWithoutPhotoId(); }, "Flickr's answer named no photo."},
    };
    for (const Case& k : cases) {
        k.arrange();
        auto c = signedIn();
        auto d = std::make_shared<Delegate>();
        c->setDelegate(d);
        c->uploadImageFromPath(file, "odd.qqq");
        ASSERT_TRUE(d->done.tryAcquire(1, 30000));
        ASSERT_TRUE(d->error);
        EXPECT_EQ(d->error->message, k.message);
        EXPECT_TRUE(d->photoId.isEmpty());
    }
    // An unknown extension goes as image/png.
    EXPECT_EQ(m_fake.lastUpload().last().contentType, "image/png");
    // A client whose token the fake does not know is refused at the signature.
    auto c = std::make_shared<FlickrApiClient>();
    c->setToken(m_fake.accessToken(), "wrong-secret");
    auto d = std::make_shared<Delegate>();
    c->setDelegate(d);
    c->uploadImageFromPath(file, "odd.qqq");
    ASSERT_TRUE(d->done.tryAcquire(1, 30000));
    EXPECT_EQ(d->error ? d->error->message : QString(), "Invalid signature");
}

TEST_F(Flickr, DeletionPostsTheSignedRestMethod) {
    auto c = signedIn();
    QSemaphore done;
    std::optional<Error> error = Error{};
    c->deleteImageWithId("52000000009", [&](const std::optional<Error>& e) {
        error = e;
        done.release();
    });
    EXPECT_EQ(c->tag(), "DeleteImage");
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    EXPECT_FALSE(error) << error->message.toStdString();
    EXPECT_EQ(m_fake.deletedPhotos(), QStringList{"52000000009"});
    EXPECT_EQ(m_server.lastRequest().header("Content-Type"),
              std::optional<QByteArray>("application/x-www-form-urlencoded"));
    expectNoProblems();
}

TEST_F(Flickr, TheCancelFlagStopsTheUploadAtItsNextReportWithNothingMoreReported) {
    const QString file = writeFile("big.png", QByteArray(8 * 1024 * 1024, 'x'));
    // The fake stops reading after 1 MiB, so the upload cannot end before the flag is seen.
    FakeHttpResponse stalled = FakeHttpResponse::text(200, "");
    stalled.stopReadingAfterBodyBytes = 1024 * 1024;
    m_server.route("POST", "/upload/", stalled);
    auto c = signedIn();
    auto d = std::make_shared<Delegate>();
    c->setDelegate(d);
    c->setCancel(true);
    c->uploadImageFromPath(file, "big.png");
    // The upload resets the flag for a new operation; set it again while it runs.
    c->setCancel(true);
    EXPECT_FALSE(d->done.tryAcquire(1, 3000)) << "a cancelled upload reported an outcome";
    std::lock_guard lock(d->mutex);
    EXPECT_FALSE(d->error);
    EXPECT_TRUE(d->photoId.isEmpty());
}

TEST(FlickrReply, ParsesWhatFlickrAnswers) {
    const auto ok = parseFlickrReply("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp "
                                     "stat=\"ok\">\n<photoid>1234</photoid>\n</rsp>");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.photoId, "1234");
    const auto failed = parseFlickrReply(
        "<rsp stat=\"fail\"><err code=\"5\" msg=\"Filetype was not recognised\" /></rsp>");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.errorCode, "5");
    EXPECT_EQ(failed.errorMessage, "Filetype was not recognised");
    EXPECT_FALSE(parseFlickrReply("<html>gateway</html>").ok);
    EXPECT_FALSE(parseFlickrReply("<rsp stat=\"ok\"><photoid>1</photoid>").ok) << "truncated";
}
