// Dub with the OAuth sign-in against the fake Dub API: the authorization address, a returning
// code taken only with the state of a sign-in started here (and its PKCE verifier), the token
// refresh before a shortening, and a valid token used without a refresh.
#include "TestEnvironment.h"
#include "fakes/FakeShortenerApis.h"
#include "links/VXShortenerService.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlEncoding.h"
#include "platform/UserDefaults.h"
#include "store/services/PendingSignIns.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QMap<QString, QString> fields(const QString& query) {
    QMap<QString, QString> map;
    for (const auto& [k, v] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        map.insert(k, v);
    return map;
}

class DubSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(keyring);
        SecureDefaults::standard().setSecret(QStringLiteral("dub-test-secret"));
        SecureDefaults::standard().remove(QStringLiteral("dub2_expiry"));
        UserDefaults::standard().setString(QStringLiteral("dubClientId"),
                                           QStringLiteral("dub_app_1"));
        UserDefaults::standard().setString(QStringLiteral("dubClientSecret"),
                                           QStringLiteral("dub_app_secret_1"));
        ASSERT_TRUE(apis.start());
        apis.install();
    }
    void TearDown() override {
        apis.uninstall();
        Keyring::setShared(nullptr);
    }

    std::shared_ptr<MemoryKeyring> keyring;
    FakeShortenerApis apis;
};

} // namespace

TEST_F(DubSignIn, ACodeIsTakenOnlyWithTheStateOfThePendingSignIn) {
    const QUrl address(VXShortenerService::dubOauthUrl());
    EXPECT_EQ(address.path(), QStringLiteral("/oauth/authorize"));
    const auto query = fields(address.query(QUrl::FullyEncoded));
    EXPECT_EQ(query.value("client_id"), QStringLiteral("dub_app_1"));
    EXPECT_EQ(query.value("redirect_uri"), QStringLiteral("https://skyvessel.app/dub/"));
    EXPECT_EQ(query.value("response_type"), QStringLiteral("code"));
    EXPECT_EQ(query.value("scope"), QStringLiteral("links.write"));
    EXPECT_EQ(query.value("code_challenge_method"), QStringLiteral("S256"));
    const QString state = query.value("state");
    ASSERT_GE(state.size(), 32);

    QList<Dict> registered;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        notes::DUB_REGISTER_OAUTH, [&](const Notification& n) { registered << n.userInfo; });
    EXPECT_FALSE(VXShortenerService::handleDubRedirect(QStringLiteral("good-code"),
                                                       QStringLiteral("forged")));
    EXPECT_FALSE(VXShortenerService::handleDubRedirect(QStringLiteral("good-code"), QString()));
    EXPECT_EQ(apis.server().requestCount(), 0);

    // A forged answer does not cancel the user's own sign-in; the newest one answers here.
    const auto freshQuery = fields(QUrl(VXShortenerService::dubOauthUrl()).query());
    const QString fresh = freshQuery.value("state");
    ASSERT_NE(fresh, state);
    bool done = false;
    bool ok = false;
    QDateTime expiry;
    ASSERT_TRUE(VXShortenerService::handleDubRedirect(
        QStringLiteral("good-code"), fresh,
        [&](bool success, const QString&, const QString&, const QDateTime& when) {
            done = true;
            ok = success;
            expiry = when;
        }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(ok);
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(expiry), 7200, 5);
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered.first().value(QStringLiteral("access_token")), QStringLiteral("access-2"));

    const auto form = fields(QString::fromLatin1(apis.server().lastRequest().body));
    EXPECT_EQ(form.value("grant_type"), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.value("client_secret"), QStringLiteral("dub_app_secret_1"));
    EXPECT_EQ(form.value("redirect_uri"), QStringLiteral("https://skyvessel.app/dub/"));
    EXPECT_EQ(PendingSignIns::codeChallengeFor(form.value("code_verifier")),
              freshQuery.value("code_challenge"));
    // The same answer again is refused; the older sign-in still waits for its own answer.
    EXPECT_FALSE(VXShortenerService::handleDubRedirect(QStringLiteral("good-code"), fresh));
    EXPECT_TRUE(VXShortenerService::handleDubRedirect(QStringLiteral("good-code"), state));
    ASSERT_TRUE(waitUntil([&] { return registered.size() == 2; }));
    NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(DubSignIn, AnExpiredTokenIsRefreshedBeforeShortening) {
    ASSERT_TRUE(keyring
                    ->write(QStringLiteral("Skyvessel"), QStringLiteral("dub2_refreshToken"),
                            QStringLiteral("refresh-1"))
                    .ok());
    ASSERT_TRUE(keyring
                    ->write(QStringLiteral("Skyvessel"), QStringLiteral("dub2_accessToken"),
                            QStringLiteral("access-1"))
                    .ok());
    SecureDefaults::standard().setObject(QStringLiteral("dub2_expiry"),
                                         QDateTime::currentDateTimeUtc().addSecs(-5));
    VXShortenerService service;
    const QString link = QStringLiteral("https://files.example/a?b=1&c=2");
    EXPECT_EQ(service.getDub2ShortenedUrl(link, {}, {}, true),
              QStringLiteral("https://dub.sh/dub1"));
    const auto requests = apis.server().requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, "/oauth/token");
    EXPECT_EQ(fields(QString::fromLatin1(requests[0].body)).value("grant_type"),
              QStringLiteral("refresh_token"));
    EXPECT_EQ(requests[1].header("Authorization"), QByteArray("Bearer access-2"));
    EXPECT_EQ(QJsonDocument::fromJson(requests[1].body).object().value("rewrite"),
              QJsonValue(true));
    EXPECT_EQ(
        *keyring->read(QStringLiteral("Skyvessel"), QStringLiteral("dub2_refreshToken")).value(),
        QStringLiteral("refresh-2"));
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(
                    SecureDefaults::standard().object(QStringLiteral("dub2_expiry")).toDateTime()),
                7200, 5);

    // Still valid: no token request this time.
    EXPECT_EQ(service.getDub2ShortenedUrl(link, {}, {}, false),
              QStringLiteral("https://dub.sh/dub1"));
    EXPECT_EQ(apis.server().requestCount(), 3);

    // Signed out: the link stays long and nothing is sent.
    keyring->remove(QStringLiteral("Skyvessel"), QStringLiteral("dub2_refreshToken"));
    EXPECT_EQ(service.getDub2ShortenedUrl(link, {}, {}, false), link);
    EXPECT_EQ(apis.server().requestCount(), 3);
}

TEST_F(DubSignIn, AnExchangeAnsweredWithoutAnAccessTokenSignsNothingIn) {
    const QString state = fields(QUrl(VXShortenerService::dubOauthUrl()).query()).value("state");
    QList<Dict> registered;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        notes::DUB_REGISTER_OAUTH, [&](const Notification& n) { registered << n.userInfo; });
    bool done = false;
    bool ok = true;
    ASSERT_TRUE(VXShortenerService::handleDubRedirect(
        QStringLiteral("tokenless-code"), state,
        [&](bool success, const QString&, const QString&, const QDateTime&) {
            done = true;
            ok = success;
        }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(apis.server().requestCount(), 1); // the exchange was answered with 200
    EXPECT_FALSE(ok);
    EXPECT_TRUE(registered.isEmpty());
    EXPECT_FALSE(keyring->read(QStringLiteral("Skyvessel"), QStringLiteral("dub2_accessToken"))
                     .value()
                     .has_value());
}
