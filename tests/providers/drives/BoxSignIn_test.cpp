// The Box browser sign-in against the Box fake: the authorization address with every value
// encoded and a state, a redirect that stores both tokens and the login, a redirect of a state
// nobody waits for that sends nothing, Box's own refusal text, and a refused code exchange that
// stores nothing.

#include "TestEnvironment.h"
#include "fakes/FakeBox.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/DriveAddresses.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class BoxSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        m_keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(m_keyring);
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(QStringLiteral("box-sign-in-test"));
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::boxApi().key, m_server.baseUrl());
        d.setString(driveaddresses::boxAccount().key, QStringLiteral("https://account.box.test"));
        d.setString(driveaddresses::kBoxClientId, QStringLiteral("box client/1"));
        d.setString(driveaddresses::kBoxClientSecret, QStringLiteral("box-secret & more"));
        d.setString(boxsignin::kRedirectUrl, QStringLiteral("https://pages.test/box?x=1&y=2"));
        m_fake.setAuthorizationCode(QStringLiteral("code-1"));
        m_browserLog = home() + QStringLiteral("/browser-box.log");
        QFile::remove(m_browserLog);
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        qunsetenv("SV_BROWSER_LOG");
        PendingSignIns::shared().cancel(boxsignin::kProvider);
        Keyring::setShared(nullptr);
    }

    // Starts a sign-in; the state its address carries.
    QString start(const QString& key = {}) {
        const Result<QString> url = boxsignin::start(key, [this](const Result<QString>& r) {
            m_result = r;
            m_done = true;
        });
        EXPECT_TRUE(url);
        return url ? QUrlQuery(QUrl(*url)).queryItemValue(QStringLiteral("state")) : QString();
    }
    bool waitDone() {
        return waitUntil([this] { return m_done; }, 10000);
    }
    std::optional<QString> secret(const QString& account) {
        auto s = m_keyring->read(kKeyringService, account);
        return s.ok() ? s.value() : std::nullopt;
    }

    FakeHttpServer m_server;
    FakeBox m_fake{m_server, QStringLiteral("box client/1"), QStringLiteral("box-secret & more")};
    std::shared_ptr<MemoryKeyring> m_keyring;
    QString m_browserLog;
    Result<QString> m_result = Error{};
    bool m_done = false;
};

} // namespace

TEST_F(BoxSignIn, TheRedirectOfTheWaitingSignInStoresBothTokensAndTheLogin) {
    const QString state = start();
    QFile log(m_browserLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString opened = QString::fromUtf8(log.readAll()).trimmed();
    EXPECT_TRUE(opened.startsWith(
        QStringLiteral("https://account.box.test/api/oauth2/authorize?response_type=code&")));
    EXPECT_TRUE(opened.contains(QStringLiteral("client_id=box%20client%2F1")));
    EXPECT_TRUE(opened.contains(
        QStringLiteral("redirect_uri=https%3A%2F%2Fpages.test%2Fbox%3Fx%3D1%26y%3D2")));
    ASSERT_GE(state.size(), 16);

    // A redirect of another state is dropped before any request.
    EXPECT_FALSE(boxsignin::redirect({{QStringLiteral("code"), QStringLiteral("code-1")},
                                      {QStringLiteral("state"), QStringLiteral("wrong")}}));
    EXPECT_EQ(m_server.requestCount(), 0);

    ASSERT_TRUE(boxsignin::redirect(
        {{QStringLiteral("code"), QStringLiteral("code-1")}, {QStringLiteral("state"), state}}));
    ASSERT_TRUE(waitDone());
    ASSERT_TRUE(m_result) << m_result.error().message.toStdString();
    const QString key = *m_result;
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(record, connkeys::name), QStringLiteral("me@example.com"));
    EXPECT_EQ(dict::getString(record, QStringLiteral("box_email")),
              QStringLiteral("me@example.com"));
    EXPECT_EQ(secret(QStringLiteral("connection-%1-box").arg(key)), m_fake.accessToken());
    EXPECT_EQ(secret(QStringLiteral("connection-%1-box-refresh").arg(key)), m_fake.refreshToken());
    EXPECT_EQ(m_fake.steps(), (QStringList{QStringLiteral("token"), QStringLiteral("me")}));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join(", ").toStdString();
    const QByteArray exchange = m_server.requests().first().body;
    EXPECT_TRUE(exchange.contains("client_secret=box-secret%20%26%20more") ||
                exchange.contains("client_secret=box-secret+%26+more"))
        << exchange.toStdString();

    // The state was taken: the same redirect again does nothing.
    EXPECT_FALSE(boxsignin::redirect(
        {{QStringLiteral("code"), QStringLiteral("code-1")}, {QStringLiteral("state"), state}}));
}

TEST_F(BoxSignIn, ARefusedExchangeOrAProviderErrorStoresNothingAndSaysWhy) {
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    m_fake.inject(QStringLiteral("token"),
                  FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"));
    QString state = start();
    ASSERT_TRUE(boxsignin::redirect(
        {{QStringLiteral("code"), QStringLiteral("code-1")}, {QStringLiteral("state"), state}}));
    ASSERT_TRUE(waitDone());
    ASSERT_FALSE(m_result);
    const Alert alert = boxsignin::failureAlert(m_result.error());
    EXPECT_EQ(alert.title,
              QStringLiteral("Unable to sign in to Box. Please try again or contact the support."));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);

    // The user cancelled on Box's page: Box's own words, encoded as a form.
    m_done = false;
    state = start();
    ASSERT_TRUE(boxsignin::redirect(
        {{QStringLiteral("error"), QStringLiteral("access_denied")},
         {QStringLiteral("error_description"), QStringLiteral("The+user+denied+access%21")},
         {QStringLiteral("state"), state}}));
    ASSERT_TRUE(waitDone());
    ASSERT_FALSE(m_result);
    EXPECT_EQ(boxsignin::failureAlert(m_result.error()).title,
              QStringLiteral("The user denied access!"));
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
}

TEST_F(BoxSignIn, NoSignInStartsWithoutAClientIdOrARedirectPage) {
    for (const QString& setting : {driveaddresses::kBoxClientId, boxsignin::kRedirectUrl}) {
        const QString kept = UserDefaults::standard().stringForKey(setting);
        UserDefaults::standard().remove(setting);
        const Result<QString> url = boxsignin::start({});
        EXPECT_FALSE(url) << setting.toStdString();
        UserDefaults::standard().setString(setting, kept);
    }
    QFile log(m_browserLog);
    EXPECT_FALSE(log.exists());
}
