// Box with the application running and the Box fake: svtool signin opens the authorization
// address (every value encoded, a state); the redirect handed on as the redirect page does
// stores both tokens in the keyring and `box_email`, after the code exchange with the client
// secret of the settings and the account's look-up; a refused exchange shows the Box alert and
// stores no connection.

#include "RunningApp.h"
#include "fakes/FakeBox.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class BoxApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"secret-tool"}, &why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(m_server.start());
        m_fake.setAuthorizationCode("code-7");
        for (const QStringList& setting :
             {QStringList{"hostBoxApi", m_server.baseUrl()},
              QStringList{"hostBoxAccount", "https://account.box.test"},
              QStringList{"boxClientId", "box client/9"},
              QStringList{"boxClientSecret", "box secret&+9"},
              QStringList{"boxRedirectUrl", "https://pages.test/box?from=app"}})
            ASSERT_EQ(m_app.svtool(QStringList{"defaults", "write"} + setting).exitCode, 0);
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    // Starts a sign-in; the authorization address it opened.
    QString signIn() {
        QFile::remove(RunningApp::browserLog());
        const ProcessRun run = m_app.svtool({"signin", "box"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(waitUntil(
            [] { return !readFile(RunningApp::browserLog()).trimmed().isEmpty(); }, 20000));
        return QString::fromUtf8(readFile(RunningApp::browserLog()).trimmed());
    }
    // What the redirect page sends on to the application.
    static QString redirect(const QString& authorize, const QString& code) {
        const QString state = QUrlQuery(QUrl(authorize)).queryItemValue("state");
        return QStringLiteral("skyvessel5:///box?code=%1&state=%2").arg(code, state);
    }
    QJsonArray connections() const {
        return QJsonDocument::fromJson(m_app.svtool({"connections", "list", "--json"}).out).array();
    }

    FakeHttpServer m_server;
    FakeBox m_fake{m_server, "box client/9", "box secret&+9"};
    RunningApp m_app;
};

} // namespace

TEST_F(BoxApp, TheRedirectStoresBothTokensAndTheLogin) {
    const QString authorize = signIn();
    EXPECT_TRUE(
        authorize.startsWith("https://account.box.test/api/oauth2/authorize?response_type=code&"))
        << authorize.toStdString();
    EXPECT_TRUE(authorize.contains("client_id=box%20client%2F9")) << authorize.toStdString();
    EXPECT_TRUE(authorize.contains("redirect_uri=https%3A%2F%2Fpages.test%2Fbox%3Ffrom%3Dapp"))
        << authorize.toStdString();
    EXPECT_GE(QUrlQuery(QUrl(authorize)).queryItemValue("state").size(), 16);

    // Another state first: dropped before any request.
    ASSERT_EQ(m_app.svtool({"open-url", "skyvessel5:///box?code=code-7&state=forged"}).exitCode, 0);
    ASSERT_EQ(m_app.open(redirect(authorize, "code-7")).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return connections().size() == 1; }, 20000))
        << m_fake.problems().join("; ").toStdString();
    const QJsonObject record = connections().first().toObject();
    const QString key = record.value("key").toString();
    EXPECT_EQ(record.value("box_email").toString(), "me@example.com");
    EXPECT_EQ(record.value("name").toString(), "me@example.com");
    ASSERT_TRUE(waitUntil(
        [&] { return !RunningApp::keyring("connection-" + key + "-box-refresh").isEmpty(); }));
    EXPECT_EQ(RunningApp::keyring("connection-" + key + "-box"), m_fake.accessToken());
    EXPECT_EQ(RunningApp::keyring("connection-" + key + "-box-refresh"), m_fake.refreshToken());
    // The forged redirect sent nothing: the exchange and the account are all the fake saw.
    EXPECT_EQ(m_fake.steps(), (QStringList{"token", "me"}));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    const QByteArray exchange = m_server.requests().first().body;
    EXPECT_TRUE(exchange.contains("client_secret=box%20secret%26%2B9") ||
                exchange.contains("client_secret=box+secret%26%2B9"))
        << exchange.toStdString();
    EXPECT_TRUE(m_server.requests().last().path.endsWith("/users/me"))
        << m_server.requests().last().path.toStdString();
    EXPECT_TRUE(RunningApp::alerts().isEmpty());
}

TEST_F(BoxApp, ARefusedExchangeShowsTheBoxAlertAndStoresNothing) {
    m_fake.inject("token", FakeHttpResponse::json(400, R"({"error":"invalid_grant"})"));
    const QJsonArray before = connections();
    const QString authorize = signIn();
    ASSERT_EQ(m_app.open(redirect(authorize, "code-7")).exitCode, 0);
    ASSERT_TRUE(waitUntil([] { return !RunningApp::alerts().isEmpty(); }, 20000));
    EXPECT_EQ(RunningApp::alerts().first().value("title").toString(),
              "Unable to sign in to Box. Please try again or contact the support.")
        << QJsonDocument(RunningApp::alerts().first()).toJson().toStdString();
    EXPECT_EQ(connections(), before);
    EXPECT_EQ(m_fake.steps(), QStringList{"token"});
}
