// The shortener sheets against the fake shortener APIs: a test's short link, a failed test's
// alert without a request, the advanced sheet's checks, the keys a save writes, and the Dub
// sign-in and sign-out with the keyring.
#include "SettingsFixture.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeShortenerApis.h"
#include "links/VXShortenerService.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ShortenerSheetsModel.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kService = QStringLiteral("Skyvessel");

class ShortenerSheets : public ::testing::Test {
protected:
    void SetUp() override {
        keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(keyring);
        ASSERT_TRUE(apis.start());
        apis.install();
    }
    void TearDown() override {
        apis.uninstall();
        Keyring::setShared(nullptr);
    }

    // Runs the sheet's test; the short link, empty after a failure.
    QString runTest(ShortenerSheetsModel& model) {
        QSignalSpy finished(&model, &ShortenerSheetsModel::testFinished);
        model.test();
        if (!waitUntil([&] { return finished.size() == 1; }))
            return QStringLiteral("(no end)");
        return finished.first().first().toString();
    }

    bool hasItem(const QString& account) {
        const auto item = keyring->read(kService, account);
        return item && item.value().has_value();
    }

    SettingsFixture f;
    std::shared_ptr<MemoryKeyring> keyring;
    FakeShortenerApis apis;
};

} // namespace

TEST_F(ShortenerSheets, ATestShortensTheTestAddressOrAlertsWithTheServicesText) {
    struct Case {
        int sheet;
        const char* tokenField;
        const char* token;
        bool shortened;
        const char* alertText;
    };
    const Case cases[] = {
        {4, "bitly_accesstoken", "t", true, ""},
        {4, "bitly_accesstoken", "", false, "Bitly returned with unknown response."},
        {2, "rebrandly_apikey", "", false, "Rebrandly returned with unknown response."},
        {7, "tinyurl_apikey", "", false,
         "TinyURL returned with an error response. Please validate API Token and Domain, or "
         "check the app log files for details."},
        {6, "kuttit_apikey", "k", true, ""},
        {9, "dub_apikey", "", false, "Dub returned with unknown response."},
    };
    for (const Case& c : cases) {
        ShortenerSheetsModel model(f.services());
        model.open(c.sheet);
        model.setValue(QString::fromUtf8(c.tokenField), QString::fromUtf8(c.token));
        const qsizetype before = apis.server().requestCount();
        const qsizetype alerts = f.alerts->titles.size();
        const QString link = runTest(model);
        EXPECT_EQ(model.testSucceeded(), c.shortened) << c.tokenField;
        EXPECT_FALSE(model.testing());
        if (c.shortened) {
            EXPECT_TRUE(link.startsWith(QStringLiteral("https://"))) << qPrintable(link);
            EXPECT_EQ(apis.server().requestCount(), before + 1);
            EXPECT_EQ(f.alerts->titles.size(), alerts);
        } else {
            // An empty credential sends nothing.
            EXPECT_EQ(apis.server().requestCount(), before) << c.tokenField;
            ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == alerts + 1; }));
            EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("Error while shortening URL"));
            EXPECT_EQ(f.alerts->texts.last(), QString::fromUtf8(c.alertText));
        }
    }
    // A test stores nothing.
    EXPECT_FALSE(f.secure.contains(QStringLiteral("bitly_accesstoken")));
}

TEST_F(ShortenerSheets, TheAdvancedSheetListsWhatStopsItsSave) {
    ShortenerSheetsModel model(f.services());
    model.open(8);
    QSignalSpy ends(&model, &ShortenerSheetsModel::endSheetRequested);
    EXPECT_FALSE(model.save());
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
    EXPECT_EQ(f.alerts->titles.first(), QStringLiteral("The configuration cannot be saved"));
    EXPECT_EQ(f.alerts->texts.first(),
              QStringLiteral("• Endpoint cannot be empty\n• URL parameter cannot be empty\n"
                             "• Response Field Name cannot be empty when choosing JSON\n"));
    EXPECT_EQ(model.sheet(), 8);
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_FALSE(f.plain.contains(QStringLiteral("custom.endpoint")));

    // Plain text: the field name empties and is disabled; back to JSON it stays empty, enabled.
    model.setValue(QStringLiteral("custom2_responseParameterName"), QStringLiteral("data.url"));
    ASSERT_TRUE(model.setValue(QStringLiteral("custom2_responseParameterType"),
                               QStringLiteral("Plain text")));
    EXPECT_EQ(model.value(QStringLiteral("custom2_responseParameterName")), QString());
    EXPECT_FALSE(model.isEnabled(QStringLiteral("custom2_responseParameterName")));
    EXPECT_EQ(model.custom2Problems().size(), 2);
    ASSERT_TRUE(model.setValue(QStringLiteral("custom2_responseParameterType"), 0));
    EXPECT_EQ(model.value(QStringLiteral("custom2_responseParameterName")), QString());
    EXPECT_TRUE(model.isEnabled(QStringLiteral("custom2_responseParameterName")));
}

TEST_F(ShortenerSheets, TheAdvancedCredentialMovesIntoTheEncryptedStore) {
    f.plain.setString(QStringLiteral("custom.auth_parameter_value"), QStringLiteral("old-key"));
    ShortenerSheetsModel model(f.services());
    model.open(8);
    EXPECT_EQ(model.value(QStringLiteral("custom2_authParameterValue")), QStringLiteral("old-key"));
    model.setValue(QStringLiteral("custom2_endpoint"), QStringLiteral("https://s.example/api"));
    model.setValue(QStringLiteral("custom2_parameterName"), QStringLiteral("url"));
    model.setValue(QStringLiteral("custom2_responseParameterName"), QStringLiteral("link"));
    model.setValue(QStringLiteral("custom2_parameterType"), QStringLiteral("JSON body"));
    ASSERT_TRUE(model.save());
    EXPECT_EQ(f.secure.stringForKey(QStringLiteral("custom.auth_parameter_value")),
              QStringLiteral("old-key"));
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("custom.url_parameter_type")), 1);
    EXPECT_EQ(f.plain.stringForKey(QStringLiteral("custom.endpoint")),
              QStringLiteral("https://s.example/api"));
    // The plain copy is gone: what the plain file holds is the encrypted form.
    EXPECT_NE(f.plain.object(QStringLiteral("custom.auth_parameter_value")).toString(),
              QStringLiteral("old-key"));
}

TEST_F(ShortenerSheets, SavingASheetWritesItsKeysAsTyped) {
    ShortenerSheetsModel model(f.services());
    model.open(9);
    model.setValue(QStringLiteral("dub_apikey"), QStringLiteral("dub-key"));
    model.setValue(QStringLiteral("dub_cloaking"), true);
    ASSERT_TRUE(model.save());
    EXPECT_EQ(f.secure.stringForKey(QStringLiteral("dub_apikey")), QStringLiteral("dub-key"));
    EXPECT_TRUE(f.secure.contains(QStringLiteral("dub_domain"))); // empty, stored as typed
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("dub_cloaking")));

    // Reopened, the fields show the stored values; the method's GET disables the body.
    f.secure.setInteger(QStringLiteral("shortenerMethod"), 1);
    model.open(3);
    EXPECT_EQ(model.value(QStringLiteral("combo_shortenerMethod")), 1);
    EXPECT_FALSE(model.isEnabled(QStringLiteral("combo_shortenerHeader")));
}

TEST_F(ShortenerSheets, DubSignInStoresTheTokensAndSignOutRemovesThem) {
    ShortenerSheetsModel model(f.services());
    model.open(10);
    EXPECT_TRUE(model.dubSignInTitle().startsWith(QStringLiteral("Sign in to ")));
    // Not signed in: the test alerts and sends nothing.
    model.test();
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
    EXPECT_EQ(f.alerts->titles.first(), QStringLiteral("Please sign in first"));
    EXPECT_TRUE(f.alerts->texts.first().startsWith(
        QStringLiteral("It looks like you have not yet signed in to ")));
    EXPECT_EQ(apis.server().requestCount(), 0);

    // The sign-in button opens the authorization page.
    model.dubSignIn();
    ASSERT_EQ(f.urls->opened.size(), 1);
    EXPECT_EQ(f.urls->opened.first().path(), QStringLiteral("/oauth/authorize"));

    // The page hears the tokens of the finished sign-in, from any thread.
    SettingsUploadsViewController page(f.services());
    page.shortenerSheets()->open(10);
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(3600);
    std::thread([&] {
        NotificationCenter::defaultCenter().post(
            notes::DUB_REGISTER_OAUTH, {{QStringLiteral("access_token"), QStringLiteral("a-1")},
                                        {QStringLiteral("refresh_token"), QStringLiteral("r-1")},
                                        {QStringLiteral("expiry"), expiry}});
    }).join();
    ShortenerSheetsModel* sheet = page.shortenerSheets();
    ASSERT_TRUE(waitUntil([&] { return !sheet->dubSignInEnabled(); }));
    EXPECT_TRUE(sheet->dubSignInTitle().startsWith(QStringLiteral("Signed in to ")));
    EXPECT_EQ(*keyring->read(kService, QStringLiteral("dub2_accessToken")).value(),
              QStringLiteral("a-1"));
    EXPECT_EQ(*keyring->read(kService, QStringLiteral("dub2_refreshToken")).value(),
              QStringLiteral("r-1"));
    EXPECT_EQ(f.secure.object(QStringLiteral("dub2_expiry")).toDateTime(), expiry);

    // Opened again it offers the sign-out, which removes both items and the expiry.
    sheet->open(10);
    EXPECT_EQ(sheet->dubSignInTitle(), QStringLiteral("Sign out…"));
    EXPECT_TRUE(sheet->dubSignInEnabled());
    sheet->dubSignIn();
    EXPECT_FALSE(hasItem(QStringLiteral("dub2_accessToken")));
    EXPECT_FALSE(hasItem(QStringLiteral("dub2_refreshToken")));
    EXPECT_FALSE(f.secure.contains(QStringLiteral("dub2_expiry")));
    EXPECT_TRUE(sheet->dubSignInTitle().startsWith(QStringLiteral("Sign in to ")));
}

TEST_F(ShortenerSheets, AnExchangeWithoutAnAccessTokenLeavesTheSheetSignedOut) {
    UserDefaults::standard().setString(QStringLiteral("dubClientId"), QStringLiteral("dub_app_1"));
    SettingsUploadsViewController page(f.services());
    ShortenerSheetsModel* sheet = page.shortenerSheets();
    sheet->open(10);
    const QUrlQuery query(QUrl(VXShortenerService::dubOauthUrl()).query());
    bool done = false;
    ASSERT_TRUE(VXShortenerService::handleDubRedirect(
        QStringLiteral("tokenless-code"), query.queryItemValue(QStringLiteral("state")),
        [&](bool, const QString&, const QString&, const QDateTime&) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hasItem(QStringLiteral("dub2_accessToken")));
    EXPECT_TRUE(sheet->dubSignInEnabled());
    EXPECT_TRUE(sheet->dubSignInTitle().startsWith(QStringLiteral("Sign in to ")));
    sheet->open(10);
    EXPECT_TRUE(sheet->dubSignInTitle().startsWith(QStringLiteral("Sign in to ")));
}

TEST_F(ShortenerSheets, TheAdvancedTestHoldsItsControlsAndReportsTheEnginesError) {
    FakeHttpServer server;
    server.route("*", "/ok", FakeHttpResponse::json(200, R"({"data":{"link":"https://s.t/x"}})"));
    server.route("*", "/down", FakeHttpResponse::text(503, "maintenance"));
    ASSERT_TRUE(server.start());
    ShortenerSheetsModel model(f.services());
    model.open(8);
    model.setValue(QStringLiteral("custom2_endpoint"), server.url(QStringLiteral("/ok")));
    model.setValue(QStringLiteral("custom2_parameterName"), QStringLiteral("url"));
    model.setValue(QStringLiteral("custom2_responseParameterName"), QStringLiteral("data.link"));
    QSignalSpy finished(&model, &ShortenerSheetsModel::testFinished);
    model.test();
    // While the request runs the sheet's controls wait.
    EXPECT_FALSE(model.isEnabled(QStringLiteral("custom2_endpoint")));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.first().first().toString(), QStringLiteral("https://s.t/x"));
    EXPECT_TRUE(model.testSucceeded());
    EXPECT_TRUE(model.isEnabled(QStringLiteral("custom2_endpoint")));
    // Every test shortens an address of its own.
    EXPECT_TRUE(server.lastRequest().target.contains("ts%3D"))
        << server.lastRequest().target.constData();

    model.setValue(QStringLiteral("custom2_endpoint"), server.url(QStringLiteral("/down")));
    model.test();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_FALSE(model.testSucceeded());
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
    EXPECT_EQ(f.alerts->titles.first(), QStringLiteral("Error"));
    EXPECT_FALSE(f.alerts->texts.first().isEmpty());
    EXPECT_EQ(f.alerts->buttons.first(), QStringList{QStringLiteral("Close")});
    EXPECT_FALSE(f.plain.contains(QStringLiteral("custom.endpoint"))); // a test stores nothing
}
