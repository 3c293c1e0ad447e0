// The Flickr browser sign-in's start against the Flickr fake: the request token becomes the
// waiting sign-in's state and the authorize page opens; a cancel while the request token is
// still on its way ends the sign-in, so that the token arriving afterwards registers nothing and
// opens no browser.

#include "TestEnvironment.h"
#include "fakes/FakeFlickr.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/FlickrSignIn.h"
#include "store/services/PendingSignIns.h"

#include <QFile>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

class FlickrSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        QString reason;
        if (!FakeFlickr::canCheckSignatures(&reason))
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start());
        for (const auto& [key, value] : m_fake.settings())
            UserDefaults::standard().setString(key, value);
        m_browserLog = home() + "/flickr-browser.log";
        QFile::remove(m_browserLog);
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        m_gate.release(4); // a held answer ends before the server stops
        qunsetenv("SV_BROWSER_LOG");
        PendingSignIns::shared().cancel(QStringLiteral("flickr"));
    }
    // The request token's answer waits until release() (the fake's own answer, then held).
    void holdRequestToken() {
        m_server.route("GET", "/oauth/request_token", [this](const FakeHttpRequest&) {
            m_gate.acquire();
            return FakeHttpResponse::text(
                200, "oauth_callback_confirmed=true&oauth_token=" + m_fake.requestToken().toUtf8() +
                         "&oauth_token_secret=" + m_fake.requestSecret().toUtf8());
        });
    }
    QString browserLog() const { return QString::fromUtf8(readFile(m_browserLog)); }

    FakeHttpServer m_server;
    FakeFlickr m_fake{m_server, QStringLiteral("0123456789abcdef0123456789abcdef"),
                      QStringLiteral("fedcba9876543210")};
    QSemaphore m_gate;
    QString m_browserLog;
};

} // namespace

TEST_F(FlickrSignIn, TheRequestTokenBecomesTheWaitingStateAndTheAuthorizePageOpens) {
    ASSERT_TRUE(flickrsignin::start({}));
    ASSERT_TRUE(waitUntil([&] { return !browserLog().isEmpty(); }, 30000))
        << m_fake.problems().join("; ").toStdString();
    EXPECT_TRUE(browserLog().contains("oauth_token=" + m_fake.requestToken()))
        << browserLog().toStdString();
    EXPECT_TRUE(PendingSignIns::shared().take(QStringLiteral("flickr"), m_fake.requestToken()));
}

TEST_F(FlickrSignIn, ACancelWhileTheRequestTokenIsFetchedEndsTheSignIn) {
    holdRequestToken();
    std::optional<Result<QString>> outcome;
    ASSERT_TRUE(flickrsignin::start({}, [&](const Result<QString>& r) { outcome = r; }));
    ASSERT_TRUE(m_server.waitForRequests(1, 30000));
    EXPECT_TRUE(PendingSignIns::shared().cancel(QStringLiteral("flickr")));
    m_gate.release();

    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error().code, flickrsignin::kCancelled);
    EXPECT_FALSE(PendingSignIns::shared().take(QStringLiteral("flickr"), m_fake.requestToken()));
    EXPECT_TRUE(browserLog().isEmpty()) << browserLog().toStdString();
    // Nothing of that sign-in is left for a later cancel to find.
    EXPECT_FALSE(PendingSignIns::shared().cancel(QStringLiteral("flickr")));
}
