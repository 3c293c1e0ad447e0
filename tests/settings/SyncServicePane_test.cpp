// The two sync-service account panes on their own stores and keyring: the interval menus both
// ways, a sign-in without a service (it ends at once and stores nothing), a sign-in through a
// client that answers (token, passphrase, account), the account request's failure, sign-out,
// the status line and the two options.
#include "SettingsFixture.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "settings/SyncServicePane.h"
#include "settings/legacy/VXSettings_SyncViewController.h"
#include "settings/pages/SettingsSyncViewController.h"
#include "store/sync/VXSync.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <thread>

using namespace sv;
using namespace sv::test;

namespace {

const QString kLegacyUnavailable =
    QStringLiteral("Unable to log in: Invalid credentials or service temporarily unavailable.");
const QString kUnavailable = QStringLiteral("Invalid credentials or service temporarily unavailable.");

// A service that answers as told, or holds the answer until the test gives it.
struct FakeClient : SyncServiceClient {
    void authenticate(const QString& email, const QString& password, Handler completion) override {
        signIns << (email + QLatin1Char('/') + password);
        if (holdSignIn)
            pending = std::move(completion);
        else
            completion(signInResponse, signInError);
    }
    void setToken(const QString& token) override { tokens << token; }
    void getUser(Handler completion) override {
        ++userRequests;
        completion(user, userError);
    }
    void logout() override { ++logouts; }

    Dict signInResponse;
    QString signInError;
    bool holdSignIn = false;
    SyncServiceClient::Handler pending;
    Dict user;
    QString userError;
    QStringList signIns;
    QStringList tokens;
    int userRequests = 0;
    int logouts = 0;
};

struct PaneFixture : SettingsFixture {
    SyncServicePaneServices paneServices(bool withClient) {
        return SyncServicePaneServices{
            .stores = {plain, secure},
            .keyring = &keyring,
            .urls = urls,
            .client = withClient ? client : nullptr,
            .syncStatus = [this] { return delegateStatus; },
            .sendInitialData = [this] { hooks << QStringLiteral("sendInitialData"); },
            .setUpSync = [this] { hooks << QStringLiteral("setUpSync"); },
            .now = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc()); },
        };
    }

    std::optional<QString> passphrase() {
        const Result<std::optional<QString>> item = keyring.read(kKeyringService, QStringLiteral("sync"));
        return item ? *item : std::nullopt;
    }

    MemoryKeyring keyring;
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    Dict delegateStatus;
    QStringList hooks;
};

void signIn(SyncServicePane& pane, const QString& email, const QString& password) {
    pane.setEmailAddress(email);
    pane.setPassword(password);
    pane.signInBtn();
}

} // namespace

TEST(SyncServicePane, EachMenuShowsTheStoredIntervalAndStoresTheChosenOne) {
    struct Shown {
        bool legacy;
        qint64 stored; // 0: never set
        int item;
    };
    const Shown shown[] = {
        // The settings window's menu: 60, 300, 900, 1800; never set keeps its laid-out item.
        {false, 0, SettingsSyncViewController::kResourceIntervalIndex},
        {false, 60, 0}, {false, 300, 1}, {false, 900, 2}, {false, 1800, 3}, {false, 30, 3}, {false, 7, 3},
        // The older window's menu: 30, 60, 300, 900, 1800; anything else keeps its item.
        {true, 0, VXSettings_SyncViewController::kResourceIntervalIndex},
        {true, 30, 0}, {true, 60, 1}, {true, 300, 2}, {true, 900, 3}, {true, 1800, 4}, {true, 45, 2}, {true, 3600, 2},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(testing::Message() << (c.legacy ? "legacy " : "settings ") << c.stored);
        PaneFixture f;
        if (c.stored) {
            ASSERT_TRUE(f.secure.setInteger(QStringLiteral("sync_interval"), c.stored));
        }
        std::unique_ptr<SyncServicePane> pane;
        if (c.legacy)
            pane = std::make_unique<VXSettings_SyncViewController>(f.paneServices(false));
        else
            pane = std::make_unique<SettingsSyncViewController>(f.paneServices(false));
        EXPECT_EQ(pane->syncInterval(), c.item);
        EXPECT_EQ(pane->syncIntervalItems().size(), c.legacy ? 5 : 4);
    }

    struct Chosen {
        bool legacy;
        int item;
        qint64 stored;
    };
    const Chosen chosen[] = {
        {false, 0, 60}, {false, 1, 300}, {false, 2, 900}, {false, 3, 1800}, {false, 9, 1800},
        {true, 0, 30},  {true, 1, 60},   {true, 2, 300},  {true, 4, 1800},  {true, -1, 30}, {true, 5, 30},
    };
    for (const Chosen& c : chosen) {
        SCOPED_TRACE(testing::Message() << (c.legacy ? "legacy " : "settings ") << c.item);
        PaneFixture f;
        std::unique_ptr<SyncServicePane> pane;
        if (c.legacy)
            pane = std::make_unique<VXSettings_SyncViewController>(f.paneServices(false));
        else
            pane = std::make_unique<SettingsSyncViewController>(f.paneServices(false));
        pane->setSyncInterval(c.item);
        EXPECT_EQ(f.secure.integerForKey(QStringLiteral("sync_interval")), c.stored);
        EXPECT_EQ(f.hooks, QStringList{QStringLiteral("setUpSync")}) << "the new interval takes effect";
        UserDefaults reread(f.plain.filePath());
        SecureDefaults secureReread(reread);
        secureReread.setSecret(QStringLiteral("settings-test-secret"));
        EXPECT_EQ(secureReread.integerForKey(QStringLiteral("sync_interval")), c.stored) << "written to disk";
    }
}

TEST(SyncServicePane, AStoredThirtySecondsIsTheLastItemOfTheSettingsWindowsMenuAndStoresHalfAnHour) {
    PaneFixture f;
    ASSERT_TRUE(f.secure.setInteger(QStringLiteral("sync_interval"), 30));
    SettingsSyncViewController pane(f.paneServices(false));
    ASSERT_EQ(pane.syncInterval(), 3);
    pane.setSyncInterval(pane.syncInterval());
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("sync_interval")), 1800);
}

TEST(SyncServicePane, WithoutAServiceASignInEndsAtOnceAndStoresNothing) {
    for (const bool legacy : {true, false}) {
        SCOPED_TRACE(legacy ? "legacy" : "settings");
        PaneFixture f;
        std::unique_ptr<SyncServicePane> pane;
        if (legacy)
            pane = std::make_unique<VXSettings_SyncViewController>(f.paneServices(false));
        else
            pane = std::make_unique<SettingsSyncViewController>(f.paneServices(false));
        QSignalSpy states(pane.get(), &SyncServicePane::stateChanged);
        signIn(*pane, QStringLiteral("user@example.com"), QStringLiteral("secret"));

        EXPECT_EQ(pane->statusMessage(), legacy ? kLegacyUnavailable : kUnavailable);
        EXPECT_FALSE(pane->loadingIndicator());
        EXPECT_TRUE(pane->fieldsEnabled());
        EXPECT_TRUE(pane->signInBtnEnabled());
        EXPECT_TRUE(pane->loginView());
        EXPECT_FALSE(pane->loggedInView());
        EXPECT_EQ(pane->emailAddress(), QStringLiteral("user@example.com")) << "what was typed stays";
        EXPECT_GE(states.count(), 1);
        EXPECT_FALSE(f.secure.contains(QStringLiteral("sync_token")));
        EXPECT_EQ(f.passphrase(), std::nullopt) << "no passphrase is derived";
        EXPECT_TRUE(f.hooks.isEmpty());
    }
}

TEST(SyncServicePane, ASignInKeepsTheTokenAndReplacesThePassphrase) {
    PaneFixture f;
    ASSERT_TRUE(f.keyring.write(kKeyringService, QStringLiteral("sync"), QStringLiteral("from before")));
    f.client->signInResponse = Dict{{QStringLiteral("access_token"), QStringLiteral("tok-1")}};
    f.client->user = Dict{{QStringLiteral("email"), QStringLiteral("user@example.com")}};
    VXSettings_SyncViewController pane(f.paneServices(true));
    signIn(pane, QStringLiteral("user@example.com"), QStringLiteral("secret"));

    EXPECT_EQ(f.client->signIns, QStringList{QStringLiteral("user@example.com/secret")});
    EXPECT_EQ(f.client->tokens, QStringList{QStringLiteral("tok-1")});
    // Base64 of SHA-512 over "user@example.comsecret".
    EXPECT_EQ(f.passphrase(), QStringLiteral("Ue23D/Kpp4p0LUNzvuaghYh/1q+ZeTBsycJCJ3oWZNhp3WMd7j+ECEGATtZQulu1PVhaHjzNBZ4RfzYyCEC61Q=="));
    EXPECT_EQ(f.hooks, (QStringList{QStringLiteral("sendInitialData"), QStringLiteral("setUpSync")}));
    EXPECT_EQ(pane.loggedInEmailAddress(), QStringLiteral("user@example.com"));
    EXPECT_FALSE(pane.loginView());
    EXPECT_TRUE(pane.loggedInView());
    EXPECT_TRUE(pane.emailAddress().isEmpty());
    EXPECT_TRUE(pane.password().isEmpty());
    EXPECT_TRUE(pane.statusMessage().isEmpty());
    EXPECT_FALSE(pane.loadingIndicator());

    // Again with another password: another passphrase in place of the first.
    signIn(pane, QStringLiteral("user@example.com"), QStringLiteral("other"));
    EXPECT_EQ(f.passphrase(), QStringLiteral("i6ve/X3YxTahRcaSxRDYifCTecrTIC4CpLA1UUdfoE/o9mlGIQ/j7EhwET9tsi4Z2CyPOYzAfZh5XIsIohCXww=="));

    EXPECT_EQ(SyncServicePane::passphrase(QStringLiteral("zoë@example.com"), QStringLiteral("geheim")),
              QStringLiteral("zfVhQRWgms8LwGs2gpBedX/TMqOcjI/6XaFaEnyuJEMhz7tyeH04Ppxfx4Iop5gcvDbnMLAtPsYZPbxBGvzkwg=="))
        << "the address's UTF-8 bytes";
}

TEST(SyncServicePane, ARefusedSignInShowsWhyAndStoresNothing) {
    struct Case {
        const char* name;
        Dict response;
        QString error;
        QString legacyText;
        QString text;
    };
    const Case cases[] = {
        {"error", {}, QStringLiteral("timed out"), kLegacyUnavailable, kUnavailable},
        {"no token", Dict{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, {},
         QStringLiteral("Unable to log in: Invalid credentials."), QStringLiteral("Invalid credentials.")},
        {"empty token", Dict{{QStringLiteral("access_token"), QString()}}, {},
         QStringLiteral("Unable to log in: Invalid credentials."), QStringLiteral("Invalid credentials.")},
    };
    for (const Case& c : cases) {
        for (const bool legacy : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (legacy ? " legacy" : " settings"));
            PaneFixture f;
            ASSERT_TRUE(f.keyring.write(kKeyringService, QStringLiteral("sync"), QStringLiteral("kept")));
            f.client->signInResponse = c.response;
            f.client->signInError = c.error;
            std::unique_ptr<SyncServicePane> pane;
            if (legacy)
                pane = std::make_unique<VXSettings_SyncViewController>(f.paneServices(true));
            else
                pane = std::make_unique<SettingsSyncViewController>(f.paneServices(true));
            signIn(*pane, QStringLiteral("user@example.com"), QStringLiteral("wrong"));
            EXPECT_EQ(pane->statusMessage(), legacy ? c.legacyText : c.text);
            EXPECT_TRUE(f.client->tokens.isEmpty());
            EXPECT_EQ(f.passphrase(), QStringLiteral("kept"));
            EXPECT_TRUE(pane->loginView());
            EXPECT_TRUE(pane->fieldsEnabled());
            EXPECT_TRUE(pane->signInBtnEnabled());
            EXPECT_EQ(pane->password(), QStringLiteral("wrong"));
        }
    }
}

TEST(SyncServicePane, WhileASignInIsPendingTheFormIsDisabledAndASecondPressIsIgnored) {
    PaneFixture f;
    SettingsSyncViewController pane(f.paneServices(true));
    // A refused first try leaves its text; the next press clears it.
    signIn(pane, QStringLiteral("user@example.com"), QStringLiteral("wrong"));
    ASSERT_FALSE(pane.statusMessage().isEmpty());

    f.client->holdSignIn = true;
    signIn(pane, QStringLiteral("user@example.com"), QStringLiteral("secret"));
    EXPECT_TRUE(pane.statusMessage().isEmpty());
    EXPECT_TRUE(pane.loadingIndicator());
    EXPECT_FALSE(pane.fieldsEnabled());
    EXPECT_FALSE(pane.signInBtnEnabled());
    pane.signInBtn();
    EXPECT_EQ(f.client->signIns.size(), 2) << "no second request while one is out";

    // The fields changed meanwhile: the passphrase is of what was sent.
    pane.setPassword(QStringLiteral("typed later"));
    ASSERT_TRUE(f.client->pending);
    f.client->pending(Dict{{QStringLiteral("access_token"), QStringLiteral("tok")}}, {});
    EXPECT_EQ(f.passphrase(), SyncServicePane::passphrase(QStringLiteral("user@example.com"), QStringLiteral("secret")));
    EXPECT_FALSE(pane.loadingIndicator());
    EXPECT_TRUE(pane.fieldsEnabled());
    EXPECT_TRUE(pane.signInBtnEnabled());
    EXPECT_TRUE(pane.loggedInView());
}

TEST(SyncServicePane, AFailedAccountRequestShowsThePaneSignedOutButKeepsTheToken) {
    for (const bool withClient : {true, false}) {
        SCOPED_TRACE(withClient ? "client refuses" : "no client");
        PaneFixture f;
        ASSERT_TRUE(f.secure.setString(QStringLiteral("sync_token"), QStringLiteral("tok-old")));
        f.client->userError = QStringLiteral("401");
        SettingsSyncViewController pane(f.paneServices(withClient));
        EXPECT_EQ(f.client->userRequests, withClient ? 1 : 0);
        EXPECT_TRUE(pane.loginView());
        EXPECT_FALSE(pane.loggedInView());
        EXPECT_TRUE(pane.fieldsEnabled());
        EXPECT_EQ(pane.statusMessage(), QStringLiteral("You have been logged out."));
        EXPECT_EQ(f.secure.stringForKey(QStringLiteral("sync_token")), QStringLiteral("tok-old"));
    }

    // An account the service knows shows signed in with its address.
    PaneFixture f;
    ASSERT_TRUE(f.secure.setString(QStringLiteral("sync_token"), QStringLiteral("tok")));
    f.client->user = Dict{{QStringLiteral("email"), QStringLiteral("me@example.com")}};
    VXSettings_SyncViewController pane(f.paneServices(true));
    EXPECT_FALSE(pane.loginView());
    EXPECT_TRUE(pane.loggedInView());
    EXPECT_EQ(pane.loggedInEmailAddress(), QStringLiteral("me@example.com"));
    EXPECT_TRUE(pane.statusMessage().isEmpty());
}

TEST(SyncServicePane, SigningOutShowsTheFormAndLetsTheTokenGo) {
    {
        PaneFixture f;
        ASSERT_TRUE(f.secure.setString(QStringLiteral("sync_token"), QStringLiteral("tok")));
        f.client->user = Dict{{QStringLiteral("email"), QStringLiteral("me@example.com")}};
        VXSettings_SyncViewController pane(f.paneServices(true));
        pane.signOutBtn();
        EXPECT_EQ(f.client->logouts, 1) << "the client tells the service and clears the token";
        EXPECT_TRUE(pane.loggedInEmailAddress().isEmpty());
        EXPECT_TRUE(pane.loginView());
        EXPECT_FALSE(pane.loggedInView());
    }
    {
        // Without a client nobody else would clear it, and the next showing would be signed in.
        PaneFixture f;
        ASSERT_TRUE(f.secure.setString(QStringLiteral("sync_token"), QStringLiteral("tok")));
        SettingsSyncViewController pane(f.paneServices(false));
        pane.signOutBtn();
        EXPECT_FALSE(f.secure.contains(QStringLiteral("sync_token")));
        SettingsSyncViewController again(f.paneServices(false));
        EXPECT_TRUE(again.loginView());
        EXPECT_TRUE(again.statusMessage().isEmpty());
    }
}

TEST(SyncServicePane, AStatusNoticeWithAMessageShowsItWithItsAge) {
    PaneFixture f;
    // The delegate's status when the pane is shown (none in the application).
    f.delegateStatus = Dict{{QStringLiteral("message"), QStringLiteral("Synchronised 3 pages")},
                            {QStringLiteral("date"), QDateTime(QDate(2026, 3, 1), QTime(11, 0), QTimeZone::utc())}};
    VXSettings_SyncViewController pane(f.paneServices(false));
    EXPECT_EQ(pane.syncStatus(), QStringLiteral("Synchronised 3 pages"));
    EXPECT_EQ(pane.syncStatusDate(), QStringLiteral("An hour ago"));

    // Without "message": nothing changes.
    QSignalSpy changes(&pane, &SyncServicePane::statusChanged);
    NotificationCenter::defaultCenter().post(QStringLiteral("syncStatusUpdate"),
                                             Dict{{QStringLiteral("date"), QDateTime::currentDateTimeUtc()}});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(pane.syncStatus(), QStringLiteral("Synchronised 3 pages"));

    // From another thread: shown on the main thread.
    std::thread poster([] {
        NotificationCenter::defaultCenter().post(
            QStringLiteral("syncStatusUpdate"),
            Dict{{QStringLiteral("message"), QStringLiteral("Up to date")},
                 {QStringLiteral("date"), QDateTime(QDate(2026, 2, 26), QTime(12, 0), QTimeZone::utc())}});
    });
    poster.join();
    ASSERT_TRUE(waitUntil([&] { return changes.count() > 0; }, 20000));
    EXPECT_EQ(pane.syncStatus(), QStringLiteral("Up to date"));
    EXPECT_EQ(pane.syncStatusDate(), QStringLiteral("3 days ago"));

    PaneFixture none;
    SettingsSyncViewController empty(none.paneServices(false));
    EXPECT_TRUE(empty.syncStatus().isEmpty());
    EXPECT_TRUE(empty.syncStatusDate().isEmpty());
}

TEST(SyncServicePane, TheOptionsShowAndStoreTheirUserDefaults) {
    PaneFixture f;
    f.plain.setBool(VXSync::kPreviewImagesSyncedKey, true);
    VXSettings_SyncViewController pane(f.paneServices(false));
    EXPECT_FALSE(pane.syncLandingPage());
    EXPECT_TRUE(pane.syncPreviewImages());

    pane.setSyncLandingPage(true);
    pane.setSyncPreviewImages(false);
    UserDefaults reread(f.plain.filePath());
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("isLandingPageSynced")));
    EXPECT_FALSE(reread.boolForKey(QStringLiteral("isPreviewImagesSynced")));
    EXPECT_TRUE(reread.contains(QStringLiteral("isPreviewImagesSynced"))) << "stored, not just unset";
}

TEST(SyncServicePane, TheSignUpAndGuideButtonsOpenTheirSettingsPages) {
    PaneFixture f;
    SettingsSyncViewController pane(f.paneServices(false));
    pane.learnMoreBtn();
    f.plain.setString(QStringLiteral("websiteURL"), QStringLiteral("http://127.0.0.1:9/site/"));
    f.plain.setString(QStringLiteral("syncServiceSignUpURL"), QStringLiteral("http://127.0.0.1:9/join"));
    pane.learnMoreBtn();
    pane.signUpBtn();
    ASSERT_EQ(f.urls->opened.size(), 3);
    EXPECT_EQ(f.urls->opened.at(0).toString(), QStringLiteral("https://skyvessel.app/guide.php?p=99"));
    EXPECT_EQ(f.urls->opened.at(1).toString(), QStringLiteral("http://127.0.0.1:9/site/guide.php?p=99"));
    EXPECT_EQ(f.urls->opened.at(2).toString(), QStringLiteral("http://127.0.0.1:9/join"));
}
