// The WeTransfer upload against its fake, whose part addresses are presigned PUT addresses of
// a real S3 peer: the parts arrive in the storage in order, upload-complete and finalise carry
// the part count, the link is finalise's; a part the storage does not accept ends the upload
// before upload-complete; the API's errors keep their message; nothing is sent without a token.

#include "DriveTestSupport.h"
#include "fakes/FakeWeTransfer.h"
#include "peers/S3Peer.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/WeTransferUploadTask.h"

#include <QDir>

using namespace sv;
using namespace sv::test;

namespace {

class WeTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new S3Peer();
        const Status started = s_peer->start();
        ASSERT_TRUE(started) << started.error().message.toStdString();
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        UserDefaults::standard().setString(driveaddresses::weTransferApi().key,
                                           m_server.url("/v2"));
        m_fake = std::make_unique<FakeWeTransfer>(
            m_server, QStringLiteral("wt-key"),
            FakeWeTransfer::Storage{s_peer->endpoint(), s_peer->region(), s_peer->accessKey(),
                                    s_peer->secretKey(), s_peer->bucket()});
        QDir().mkpath(home() + "/wt");
    }
    ProviderTaskOutcome run(const QString& path, const QString& apiKey = QStringLiteral("wt-key")) {
        ProviderTaskRequest request;
        request.path = path;
        request.fileSize = QFileInfo(path).size();
        request.apiKey = apiKey;
        request.progress = [this](double f) {
            std::lock_guard lock(m_mutex);
            m_fractions << f;
            return true;
        };
        QSemaphore done;
        ProviderTaskOutcome outcome;
        WeTransferUploadTask().start(request, [&](const ProviderTaskOutcome& o) {
            outcome = o;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 120000));
        return outcome;
    }

    static S3Peer* s_peer;
    FakeHttpServer m_server;
    std::unique_ptr<FakeWeTransfer> m_fake;
    std::mutex m_mutex;
    QList<double> m_fractions;
};
S3Peer* WeTransfer::s_peer = nullptr;

} // namespace

TEST_F(WeTransfer, PartsGoToTheStorageInOrderAndFinaliseGivesTheLink) {
    m_fake->setChunkSize(5 * 1024 * 1024);
    const QString path = home() + "/wt/twelve.bin";
    const QByteArray sha256 = makeSizedFile(path, 12 * 1024 * 1024);
    const ProviderTaskOutcome o = run(path);
    ASSERT_TRUE(o.success) << o.failureText.toStdString() << " "
                           << m_fake->problems().join("; ").toStdString();
    EXPECT_EQ(o.link, m_fake->link());
    EXPECT_EQ(m_fake->steps(), (QStringList{"authorize", "transfers", "upload-url", "upload-url",
                                            "upload-url", "upload-complete", "finalize"}));
    EXPECT_EQ(m_fake->partNumbersAsked(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(m_fake->storedPartSizes(),
              (QList<qint64>{5 * 1024 * 1024, 5 * 1024 * 1024, 2 * 1024 * 1024}));
    EXPECT_EQ(m_fake->storedSha256(), sha256);
    std::lock_guard lock(m_mutex);
    ASSERT_FALSE(m_fractions.isEmpty());
    EXPECT_NEAR(m_fractions.last(), 1.0, 1e-9);
    EXPECT_TRUE(std::is_sorted(m_fractions.begin(), m_fractions.end()));
}

TEST_F(WeTransfer, APartTheStorageDidNotKeepEndsTheUploadBeforeUploadComplete) {
    m_fake->setChunkSize(1024 * 1024);
    const QString path = home() + "/wt/three.bin";
    makeSizedFile(path, 3 * 1024 * 1024);
    for (const FakeHttpResponse& answer :
         {FakeHttpResponse::text(500, ""), FakeHttpResponse::text(403, ""),
          FakeHttpResponse::text(200, "<Error>no</Error>")}) {
        m_fake->clearSteps();
        m_fake->answerPart(2, answer);
        const ProviderTaskOutcome o = run(path);
        EXPECT_FALSE(o.success) << answer.status;
        EXPECT_EQ(o.failureTitle, "Unable to upload file to WeTransfer");
        EXPECT_EQ(o.failureText, "Failed to upload due to unknown reasons");
        EXPECT_EQ(m_fake->steps(),
                  (QStringList{"authorize", "transfers", "upload-url", "upload-url", "part"}));
    }
}

TEST_F(WeTransfer, TheApisErrorsKeepTheirMessageAndNothingGoesWithoutAToken) {
    const QString path = writeFile("wt/small.txt", "small");
    ProviderTaskOutcome o = run(path, "wrong-key");
    EXPECT_EQ(o.failureText, "Forbidden: invalid API Key");
    m_fake->inject("transfers", FakeHttpResponse::text(403, "<html>no</html>"));
    o = run(path);
    EXPECT_EQ(o.failureText,
              "The operation couldn\u2019t be completed. (net.lumeno.Skyvessel error 403.)");

    // A download link that is no http(s) link is none.
    m_fake->inject("finalize", FakeHttpResponse::json(200, R"({"url":"webcal://we.tl/t-1"})"));
    o = run(path);
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureText, "WeTransfer returned no link.");

    m_fake->clearSteps();
    m_fake->inject("authorize", FakeHttpResponse::json(200, R"({"success":true})"));
    o = run(path);
    EXPECT_EQ(o.failureText, "No WeTransfer token available.");
    EXPECT_EQ(m_fake->steps(), QStringList{"authorize"});

    // A part size that cannot advance the loop ends it at once.
    m_fake->setChunkSize(0);
    m_fake->clearSteps();
    o = run(path);
    EXPECT_FALSE(o.success);
    EXPECT_EQ(m_fake->steps(), (QStringList{"authorize", "transfers"}));
}

TEST_F(WeTransfer, AnEmptyFileSendsNoPartButCompletesAndFinalises) {
    const ProviderTaskOutcome o = run(writeFile("wt/empty.txt", ""));
    ASSERT_TRUE(o.success) << o.failureText.toStdString();
    EXPECT_EQ(o.link, m_fake->link());
    EXPECT_EQ(m_fake->steps(),
              (QStringList{"authorize", "transfers", "upload-complete", "finalize"}));
}
