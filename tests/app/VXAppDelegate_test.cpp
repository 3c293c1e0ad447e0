#include "RecordingAlerts.h"
#include "ShellTestSupport.h"
#include "TestEnvironment.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "fakes/FakeAIServices.h"
#include "links/AIFilenames.h"
#include "platform/MemoryClipboard.h"
#include "recording/RecordingIndicators.h"
#include "app/WhatsNewHelper.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DropboxAccounts.h"
#include "store/ConnectionEditor.h"
#include "store/VXCoreDataService.h"
#include "store/HistoryStore.h"
#include "store/sync/PersistentStoreEnsemble.h"
#include "store/services/AppLogging.h"
#include "support/RecordingUrlOpener.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCoordinator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

const QStringList kLaunchKeys = {
    QStringLiteral("isUploading"), QStringLiteral("queue"), QStringLiteral("betaChannel"),
    QStringLiteral("launchesCount"), QStringLiteral("hasAskedForAppTracking"),
    QStringLiteral("opt_in_app_improvements"), QStringLiteral("firstLaunchOfSkyvessel6"),
    QStringLiteral("hasSeenLatestWhatsNew_8"), QStringLiteral("hasAcceptedEula"),
    QStringLiteral("WelcomeSkyvessel5Seen"), QStringLiteral("Skyvessel4PreferencesImported"),
    QStringLiteral("quickdial_defaults_created"), QStringLiteral("quickdial_composeNote"),
    QStringLiteral("settingsWindowOpened"), QStringLiteral("connections"), QStringLiteral("activeConnection")};

class AppDelegate : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults& d = UserDefaults::standard();
        for (const QString& key : kLaunchKeys)
            d.remove(key);
        // Accepted before, so the welcome flow stays quiet unless a test asks for it.
        d.setBool(QStringLiteral("hasAcceptedEula"), true);
        d.setBool(QStringLiteral("WelcomeSkyvessel5Seen"), true);
        m_notifications = std::make_shared<test::PlaybackNotifications>();
        UserNotificationCenter::setCurrent(m_notifications);
        m_host = std::make_shared<test::RecordingWindowHost>();
        m_host->available = {windows::whatsNew, windows::eula, windows::welcome, windows::about,
                             windows::survey};
    }
    void TearDown() override {
        // Notifications that the actions post finish before the next test.
        dispatch::waitForGlobalQueues();
        UserNotificationCenter::setCurrent(nullptr);
    }

    // One launch of the application; the trace of its steps.
    QStringList launch(Keyring& keyring, QStringList arguments = {}) {
        m_delegate = std::make_unique<VXAppDelegate>(keyring, arguments);
        m_delegate->windows().setHost(m_host);
        m_delegate->setUrlOpener(m_opener);
        QStringList trace;
        m_delegate->setTrace([&trace](const QString& step) { trace << step; });
        m_status = m_delegate->applicationDidFinishLaunching();
        return trace;
    }
    QStringList launch() { return launch(m_keyring); }

    void addConnection() {
        ASSERT_TRUE(ConnectionEditor::standard().create({QStringLiteral("sftp"), QStringLiteral("me@host"), {}, {}}));
    }

    MemoryKeyring m_keyring;
    std::shared_ptr<test::PlaybackNotifications> m_notifications;
    std::shared_ptr<test::RecordingWindowHost> m_host;
    std::unique_ptr<VXAppDelegate> m_delegate;
    Status m_status;
    std::shared_ptr<test::RecordingUrlOpener> m_opener = std::make_shared<test::RecordingUrlOpener>();
};

TEST_F(AppDelegate, TheStepsRunInTheirOrderAndTheTraceNamesEachOnce) {
    const QStringList trace = launch();
    ASSERT_TRUE(m_status);
    QStringList all;
    for (const auto& step : VXAppDelegate::startupSteps())
        all << QString::fromLatin1(step.name);
    EXPECT_EQ(trace, all);
    EXPECT_EQ(QStringList(trace).removeDuplicates(), 0);
    // What later steps rely on comes first.
    const QStringList dependsInOrder = {
        QStringLiteral("keySecureDefaults"),  QStringLiteral("clearUploadingFlag"),
        QStringLiteral("initialiseWelcomeFlags"), QStringLiteral("registerDefaults"),
        QStringLiteral("emptyUploadQueue"),   QStringLiteral("setUpLogging"),
        QStringLiteral("setUpCoreData"),      QStringLiteral("setUpEula"),
        QStringLiteral("markLaunchFinished"), QStringLiteral("countLaunch"),
        QStringLiteral("maybeShowWhatsNew"),  QStringLiteral("setUpAutomaticFileDeletions"),
        QStringLiteral("importFilenameConfig"), QStringLiteral("createSortIndexFromLegacySorting")};
    qsizetype last = -1;
    for (const QString& step : dependsInOrder) {
        const qsizetype at = trace.indexOf(step);
        EXPECT_GT(at, last) << step.toStdString();
        last = at;
    }
    EXPECT_TRUE(m_delegate->didFinishLaunching());
}

TEST_F(AppDelegate, AnUnreachableKeyringEndsTheStartBeforeAnythingReadsAConnection) {
    MemoryKeyring broken;
    broken.setFailing(true);
    const QStringList trace = launch(broken);
    EXPECT_FALSE(m_status);
    EXPECT_EQ(trace.last(), QStringLiteral("keySecureDefaults"));
    EXPECT_FALSE(m_delegate->didFinishLaunching());
}

TEST_F(AppDelegate, ALaunchClearsWhatACrashLeftAndStoresTheQuickDialChoicesOnce) {
    UserDefaults& d = UserDefaults::standard();
    d.setBool(QStringLiteral("isUploading"), true);
    d.setObject(QStringLiteral("queue"), List{QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.png")});
    d.setBool(QStringLiteral("betaChannel"), true);
    launch();
    ASSERT_TRUE(m_status);
    EXPECT_FALSE(d.boolForKey(QStringLiteral("isUploading")));
    EXPECT_TRUE(d.arrayForKey(QStringLiteral("queue")).isEmpty());
    EXPECT_FALSE(d.boolForKey(QStringLiteral("betaChannel")));
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 0);
    EXPECT_TRUE(d.persistentDomain().value(QStringLiteral("quickdial_composeNote")).toBool());
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("welcomeWindowSeen")));
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("CIWindowSeen")));
    EXPECT_TRUE(d.boolForKey(QStringLiteral("hasCreatedSortIndex")));

    // The user's later choice survives the next launch.
    d.setBool(QStringLiteral("quickdial_composeNote"), false);
    launch();
    EXPECT_FALSE(d.boolForKey(QStringLiteral("quickdial_composeNote")));
}

TEST_F(AppDelegate, TheStartRestoresTheSignedInDropboxAccountsFromTheKeyring) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    DropboxTokens tokens;
    tokens.uid = QStringLiteral("dbid:at-launch");
    tokens.accessToken = QStringLiteral("access");
    tokens.refreshToken = QStringLiteral("refresh");
    ASSERT_TRUE(keyring->write(kKeyringService, DropboxAccounts::accessAccount(tokens.uid),
                               DropboxAccounts::accessItem(tokens)));
    ASSERT_TRUE(keyring->write(kKeyringService, DropboxAccounts::refreshAccount(tokens.uid),
                               tokens.refreshToken));
    UserDefaults::standard().setObject(DropboxAccounts::kAccountsKey, List{tokens.uid});
    launch();
    ASSERT_TRUE(m_status);
    // Restored during the start: a keyring that fails afterwards is not read again.
    keyring->setFailing(true);
    const auto client = DropboxAccounts::shared().clientWithToken(tokens.uid);
    Keyring::setShared(nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->tokens().accessToken, QStringLiteral("access"));
    EXPECT_EQ(client->tokens().refreshToken, QStringLiteral("refresh"));
}

TEST_F(AppDelegate, TheConsentQuestionIsAskedFromTheEighthLaunchOnAndOnlyOnce) {
    struct Case {
        const char* name;
        qint64 launchesBefore;
        bool asked, allowed, refused;
        bool sent;
        bool askedAfter;
    };
    const Case cases[] = {
        {"seventh launch", 6, false, false, false, false, false},
        {"eighth launch", 7, false, false, false, true, true},
        {"already asked", 9, true, false, false, false, true},
        {"already allowed", 9, false, true, false, false, false},
        {"refused by the desktop: asked again next time", 9, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults& d = UserDefaults::standard();
        d.setInteger(QStringLiteral("launchesCount"), c.launchesBefore);
        d.setBool(QStringLiteral("hasAskedForAppTracking"), c.asked);
        d.setBool(QStringLiteral("opt_in_app_improvements"), c.allowed);
        m_notifications->requests.clear();
        m_notifications->refuse = c.refused;
        launch();
        // The question comes once the tray icon has shown: two turns of the event loop on.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(d.integerForKey(QStringLiteral("launchesCount")), c.launchesBefore + 1);
        EXPECT_EQ(m_notifications->requests.size(), c.sent ? 1 : 0);
        EXPECT_EQ(d.boolForKey(QStringLiteral("hasAskedForAppTracking")), c.askedAfter);
        if (c.sent) {
            const UserNotificationRequest& r = m_notifications->requests.first();
            EXPECT_EQ(r.identifier, QStringLiteral("trackingRequest"));
            EXPECT_EQ(r.title, QStringLiteral("Please help to improve Skyvessel!"));
            EXPECT_EQ(r.actions, (QStringList{QStringLiteral("allowTracking"), QStringLiteral("Allow")}));
        }
    }
}

TEST_F(AppDelegate, ClicksOnNotificationsAllowUsageDataOpenLinksOrTheSurvey) {
    launch();
    ASSERT_TRUE(m_notifications->handler);
    UserDefaults::standard().setBool(QStringLiteral("opt_in_app_improvements"), false);
    m_notifications->handler(QStringLiteral("x"), QStringLiteral("allowTracking"), {});
    EXPECT_TRUE(AppLogging::shared().isAllowed());
    m_notifications->handler(QStringLiteral("x"), QStringLiteral("default"),
                             {{QStringLiteral("url"), QStringLiteral("https://example.test/a.png")}});
    m_notifications->handler(QStringLiteral("x"), QStringLiteral("copy"),
                             {{QStringLiteral("url"), QStringLiteral("https://example.test/b.png")}});
    m_notifications->handler(QStringLiteral("x"), QStringLiteral("default"),
                             {{QStringLiteral("action"), QStringLiteral("survey")}});
    EXPECT_EQ(m_opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/a.png"))})
        << "a button of the notification is no click on it";
    EXPECT_TRUE(m_host->shown.contains(windows::survey));
    UserDefaults::standard().setBool(QStringLiteral("opt_in_app_improvements"), false);
}

TEST_F(AppDelegate, WhatsNewOpensForAnUpgradeOrAnUnseenListFromTheThirdLaunch) {
    struct Case {
        const char* name;
        qint64 launchesBefore;
        bool connections, firstLaunchFlag, seen;
        bool opens;
    };
    const Case cases[] = {
        {"first launch of a new user", 0, false, false, false, false},
        {"second launch, unseen", 1, false, false, false, false},
        {"third launch, unseen", 2, false, false, false, true},
        {"third launch, seen", 2, false, false, true, false},
        {"upgrade with connections, seen", 0, true, false, true, true},
        {"after the upgrade launch, seen", 5, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults& d = UserDefaults::standard();
        d.remove(QStringLiteral("connections"));
        VXCoreDataService::sharedInstance().saveConnections({});
        if (c.connections)
            addConnection();
        d.setInteger(QStringLiteral("launchesCount"), c.launchesBefore);
        d.setBool(QStringLiteral("firstLaunchOfSkyvessel6"), c.firstLaunchFlag);
        d.setBool(WhatsNewHelper::hasSeenLatestWhatsNewKey(), c.seen);
        m_host->shown.clear();
        launch();
        EXPECT_EQ(m_host->shown.contains(windows::whatsNew + QStringLiteral(" (centred)")), c.opens);
        if (c.connections) {
            EXPECT_TRUE(d.boolForKey(QStringLiteral("firstLaunchOfSkyvessel6")));
        }
        m_delegate->windows().dismiss(windows::whatsNew);
    }
    VXCoreDataService::sharedInstance().saveConnections({});
}

TEST_F(AppDelegate, TheAgreementComesFirstAndTheWelcomeOnlyAfterAgreeing) {
    UserDefaults& d = UserDefaults::standard();
    d.remove(QStringLiteral("hasAcceptedEula"));
    d.remove(QStringLiteral("WelcomeSkyvessel5Seen"));
    launch();
    EXPECT_TRUE(m_host->shown.contains(windows::eula + QStringLiteral(" (centred)")));
    EXPECT_FALSE(m_host->shown.contains(windows::welcome));

    m_delegate->eulaAccepted();
    m_delegate->eulaWindowDismissed();
    EXPECT_TRUE(d.boolForKey(QStringLiteral("hasAcceptedEula")));
    EXPECT_TRUE(m_host->shown.contains(windows::welcome));
    EXPECT_TRUE(m_host->released.contains(windows::eula));
    EXPECT_TRUE(d.boolForKey(QStringLiteral("Skyvessel4PreferencesImported")));

    // The next launch asks nothing.
    m_host->shown.clear();
    launch();
    EXPECT_FALSE(m_host->shown.contains(windows::eula + QStringLiteral(" (centred)")));
    EXPECT_FALSE(m_host->shown.contains(windows::welcome));
}

TEST_F(AppDelegate, AFirstStartShowsTheAgreementThenTheWelcomeThenWhatsNewOnlyForAnUpgrade) {
    struct Case {
        const char* name;
        bool connections;       // an earlier version's connections: an upgrade
        qint64 launchesBefore;  // launches counted before (a new user who never agreed)
        bool whatsNew;
    };
    const Case cases[] = {
        {"new user", false, 0, false},
        {"new user whose earlier starts never got past the agreement", false, 4, false},
        {"upgrade", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults& d = UserDefaults::standard();
        d.remove(QStringLiteral("hasAcceptedEula"));
        d.remove(QStringLiteral("WelcomeSkyvessel5Seen"));
        d.remove(QStringLiteral("firstLaunchOfSkyvessel6"));
        d.remove(WhatsNewHelper::hasSeenLatestWhatsNewKey());
        d.setInteger(QStringLiteral("launchesCount"), c.launchesBefore);
        VXCoreDataService::sharedInstance().saveConnections({});
        if (c.connections)
            addConnection();
        m_host->shown.clear();
        m_host->existing.clear();
        launch();
        const QString whatsNew = windows::whatsNew + QStringLiteral(" (centred)");
        EXPECT_EQ(m_host->shown, QStringList{windows::eula + QStringLiteral(" (centred)")}) << "the agreement alone";
        m_delegate->eulaAccepted();
        m_delegate->eulaWindowDismissed();
        EXPECT_TRUE(m_host->shown.contains(windows::welcome));
        EXPECT_FALSE(m_host->shown.contains(whatsNew)) << "not over the welcome";
        m_delegate->welcomeWindowDismissed();
        EXPECT_EQ(m_host->shown.contains(whatsNew), c.whatsNew);
        EXPECT_EQ(m_host->shown.indexOf(whatsNew) > m_host->shown.indexOf(windows::welcome), c.whatsNew);
    }
    VXCoreDataService::sharedInstance().saveConnections({});
}

TEST_F(AppDelegate, EarlierPreferencesAreImportedOnceAtTheFirstWelcome) {
    UserDefaults& d = UserDefaults::standard();
    d.remove(QStringLiteral("WelcomeSkyvessel5Seen"));
    d.remove(QStringLiteral("importedSetting"));
    test::writeFile(QStringLiteral("Library/Preferences/net.lumeno.Skyvessel4.plist"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>importedSetting</key><string>from four</string></dict></plist>\n");
    launch();
    EXPECT_EQ(d.stringForKey(QStringLiteral("importedSetting")), QStringLiteral("from four"));
    d.setString(QStringLiteral("importedSetting"), QStringLiteral("changed"));
    d.remove(QStringLiteral("WelcomeSkyvessel5Seen"));
    launch();
    EXPECT_EQ(d.stringForKey(QStringLiteral("importedSetting")), QStringLiteral("changed"))
        << "the import flag stays set";
    d.remove(QStringLiteral("importedSetting"));
}

TEST_F(AppDelegate, AutomaticDeletionsRunAtLaunchAndEveryFifteenMinutes) {
    m_delegate = std::make_unique<VXAppDelegate>(m_keyring, QStringList{});
    int passes = 0;
    m_delegate->setAutomaticDeletionPass([&passes] { ++passes; });
    ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
    // The first pass comes once the tray icon has shown: two turns of the event loop on.
    EXPECT_EQ(passes, 0);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
    QTimer* timer = m_delegate->automaticFileDeletionsTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 900 * 1000);
}

TEST_F(AppDelegate, AReopenOpensTheMenuAndArgumentsReachWindowsAndItems) {
    launch();
    QSignalSpy popover(m_delegate.get(), &VXAppDelegate::showPopoverRequested);
    QStringList posted;
    ScopedObserver clipboard(notes::uploadClipboard, [&](const Notification&) { posted << notes::uploadClipboard; });

    m_delegate->handleArguments({}, {});
    EXPECT_EQ(popover.count(), 1);
    m_delegate->handleArguments({QStringLiteral("--show"), windows::about}, {});
    EXPECT_TRUE(m_host->shown.contains(windows::about));
    m_delegate->handleArguments({QStringLiteral("--action"), QStringLiteral("upload-clipboard")}, {});
    EXPECT_EQ(posted, QStringList{notes::uploadClipboard});
    EXPECT_EQ(popover.count(), 1) << "a request is no reopen";
}

TEST_F(AppDelegate, HandedOverFilesThatAreNoRegularFilesAreRefusedWithTheirPath) {
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    launch();
    const QString fifo = test::home() + QStringLiteral("/handed-fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = test::home() + QStringLiteral("/handed-missing.txt");
    // `--upload` leaves a missing file out quietly; opened files and their file: URLs too.
    m_delegate->handleArguments(
        {QStringLiteral("--upload"), fifo, QStringLiteral("/proc/self/environ"), missing}, {});
    m_delegate->handleArguments({fifo, QStringLiteral("file:///proc/self/environ")}, {});
    const QStringList refused = {fifo, QStringLiteral("/proc/self/environ"), fifo,
                                 QStringLiteral("/proc/self/environ")};
    ASSERT_TRUE(test::waitUntil([&] { return alerts->texts.size() >= refused.size(); }, 15000))
        << alerts->titles.join(QLatin1Char('\n')).toStdString();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(alerts->texts, refused) << alerts->titles.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(alerts->ids.count(QStringLiteral("upload.refusedFile")), refused.size());
    AlertService::setShared(nullptr);
}

TEST_F(AppDelegate, TheLocalBranchIsThereOnlyWhenTheEnvironmentAsks) {
    UploadBranchRegistry::shared().unregisterBranch(QStringLiteral("local"));
    launch();
    EXPECT_FALSE(UploadBranchRegistry::shared().branchFor(QStringLiteral("local")));
    qputenv("SV_ENABLE_LOCAL_BRANCH", "1");
    launch();
    qunsetenv("SV_ENABLE_LOCAL_BRANCH");
    EXPECT_TRUE(UploadBranchRegistry::shared().branchFor(QStringLiteral("local")));
    UploadBranchRegistry::shared().unregisterBranch(QStringLiteral("local"));
}

} // namespace

namespace {

TEST(AppDelegateServices, TheUpdateFeedTakesTheChannelBeforeTheBetaQuery) {
    struct Case {
        QString endpoint;
        QString channel;
        bool beta;
        QString feed;
    };
    const Case cases[] = {
        {{}, {}, false, QStringLiteral("https://skyvessel.app/update/")},
        {{}, {}, true, QStringLiteral("https://skyvessel.app/update/?beta=1")},
        {{}, QStringLiteral("nightly builds"), true, QStringLiteral("https://skyvessel.app/update/?channel=nightly builds")},
        {QStringLiteral("http://127.0.0.1:8080/"), {}, false, QStringLiteral("http://127.0.0.1:8080/update/")},
    };
    UserDefaults& d = UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.toStdString());
        d.setString(QStringLiteral("softwareUpdateEndpoint"), c.endpoint);
        d.setString(QStringLiteral("customUpdateChannel"), c.channel);
        d.setBool(QStringLiteral("betaChannel"), c.beta);
        EXPECT_EQ(VXAppDelegate::feedURLStringForUpdater(), c.feed);
    }
    for (const char* key : {"softwareUpdateEndpoint", "customUpdateChannel", "betaChannel"})
        d.remove(QString::fromLatin1(key));
}

} // namespace

TEST_F(AppDelegate, TheWizardKeepsItsFirstSuccessChoiceButFollowsEveryModeAndStartsAgain) {
    m_host->available << windows::wizard << windows::settings;
    launch();
    ASSERT_TRUE(m_status);
    m_delegate->openWizardWindow(false); // the welcome page
    m_delegate->openWizardWindow(true);  // the settings' add button
    EXPECT_EQ(m_delegate->wizardSkipSuccess(), false);
    EXPECT_TRUE(m_delegate->wizardMode());
    EXPECT_EQ(m_host->created.count(windows::wizard), 1);
    EXPECT_EQ(m_host->shown.count(windows::wizard + QStringLiteral(" (centred)")), 2);

    QStringList posted;
    ScopedObserver editor(notes::showLandingPageEditor, [&](const Notification&) { posted << notes::showLandingPageEditor; });
    m_delegate->openLandingPageEditor();
    EXPECT_TRUE(m_host->shown.contains(windows::settings));
    EXPECT_TRUE(posted.isEmpty()) << "the editor is asked for half a second later";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 2000));
    EXPECT_EQ(posted, QStringList{notes::showLandingPageEditor});
}

TEST_F(AppDelegate, ANewCloudConnectionIsAskedForOnTheOlderWindowsConnectionPane) {
    m_host->available << windows::olderSettings << windows::settings;
    launch();
    QStringList posted;
    ScopedObserver cloud(notes::createNewCloudConnection, [&](const Notification&) { posted << notes::createNewCloudConnection; });
    m_delegate->openConnectionSettingsAndCreateNewCloud();
    EXPECT_EQ(m_host->createdWith, QStringList{QStringLiteral("older-settings --page 1")});
    EXPECT_TRUE(m_host->shown.contains(windows::olderSettings));
    EXPECT_FALSE(m_host->shown.contains(windows::settings)) << "not the current settings window";
    EXPECT_TRUE(posted.isEmpty()) << "the new connection is asked for half a second later";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 20000));
    EXPECT_EQ(posted, QStringList{notes::createNewCloudConnection});

    // Open already (on another pane): made again on the Connection pane.
    m_delegate->openConnectionSettingsAndCreateNewCloud();
    EXPECT_EQ(m_host->released.count(windows::olderSettings), 1);
    EXPECT_EQ(m_host->createdWith.size(), 2);
}

TEST_F(AppDelegate, TheOlderPreferencesAreImportedFromTheirPlaceOrFromTheChosenFile) {
    UserDefaults& d = UserDefaults::standard();
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    d.remove(QStringLiteral("Skyvessel3PreferencesImported"));
    d.remove(QStringLiteral("importedSetting"));
    launch();
    const QByteArray three = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>importedSetting</key><string>from three</string></dict></plist>\n";
    QStringList asked;
    QObject::connect(m_delegate.get(), &VXAppDelegate::chooseSkyvessel3PreferencesRequested,
                     [&](const QString& folder) { asked << folder; });

    // Not where it should be: the user is asked for the file, starting in its folder.
    EXPECT_FALSE(VXAppDelegate::offersSkyvessel3Import());
    m_delegate->importSkyvessel3Preferences();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(VXAppDelegate::skyvessel3PreferencesPath().startsWith(asked[0] + QLatin1Char('/')));

    // The chosen file: a wrong name, a right name that does not read, then the real one.
    test::writeFile(QStringLiteral("picked/net.lumeno.Skyvessel.plist.bak"), three);
    test::writeFile(QStringLiteral("picked/net.lumeno.Skyvessel.plist"), "not a property list");
    m_delegate->importSkyvessel3PreferencesFromFile(test::home() + QStringLiteral("/picked/net.lumeno.Skyvessel.plist.bak"));
    m_delegate->importSkyvessel3PreferencesFromFile(test::home() + QStringLiteral("/picked/net.lumeno.Skyvessel.plist"));
    EXPECT_TRUE(test::waitUntil([&] { return alerts->titles.size() == 2; }, 15000));
    EXPECT_EQ(alerts->titles, (QStringList{QStringLiteral("This is not a Skyvessel 3 preferences file"),
                                           QStringLiteral("Unable to read Skyvessel preferences file. Please contact support.")}));
    EXPECT_TRUE(d.stringForKey(QStringLiteral("importedSetting")).isEmpty());
    EXPECT_FALSE(d.boolForKey(QStringLiteral("Skyvessel3PreferencesImported")));

    // Where it should be: imported at once, and the popover stops offering it.
    test::writeFile(QStringLiteral("Library/Preferences/net.lumeno.Skyvessel.plist"), three);
    EXPECT_TRUE(VXAppDelegate::offersSkyvessel3Import());
    m_delegate->importSkyvessel3Preferences();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(d.stringForKey(QStringLiteral("importedSetting")), QStringLiteral("from three"));
    EXPECT_FALSE(VXAppDelegate::offersSkyvessel3Import());
    EXPECT_TRUE(test::waitUntil([&] { return alerts->titles.size() == 3; }, 15000));
    EXPECT_TRUE(alerts->titles.last().contains(QStringLiteral("successfully imported")));
    d.remove(QStringLiteral("importedSetting"));
    AlertService::setShared(nullptr);
}

namespace {

TEST(AppDelegateServices, TheSerialNumberIsTheFirmwaresOrNothing) {
    struct Case {
        QByteArray content;
        QString serial;
    };
    const Case cases[] = {
        {"PF2XK9QZ\n", QStringLiteral("PF2XK9QZ")},
        {"To Be Filled By O.E.M.\n", {}},
        {"\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QString file = test::writeFile(QStringLiteral("product_serial"), c.content);
        EXPECT_EQ(VXAppDelegate::serialNumber(file), c.serial);
    }
    EXPECT_TRUE(VXAppDelegate::serialNumber(test::home() + QStringLiteral("/missing")).isEmpty());
}

} // namespace

TEST_F(AppDelegate, ALinkShowsInLargeTypeOnlyWithItsSetting) {
    launch();
    QSignalSpy shown(m_delegate.get(), &VXAppDelegate::largeTypeRequested);
    UserDefaults::standard().setBool(QStringLiteral("largeTypeShortenedUrlsOnScreen"), false);
    m_delegate->showLargeTypeWithUrl(QStringLiteral("https://x.example/a"));
    UserDefaults::standard().setBool(QStringLiteral("largeTypeShortenedUrlsOnScreen"), true);
    m_delegate->showLargeTypeWithUrl(QString());
    m_delegate->showLargeTypeWithUrl(QStringLiteral("https://x.example/b"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0][0].toString(), QStringLiteral("https://x.example/b"));
    UserDefaults::standard().remove(QStringLiteral("largeTypeShortenedUrlsOnScreen"));
}

TEST_F(AppDelegate, ALinkOnTheClipboardIsShortenedAnnouncedAndShownNotUploaded) {
    launch();
    QSignalSpy shown(m_delegate.get(), &VXAppDelegate::largeTypeRequested);
    UserDefaults::standard().setBool(QStringLiteral("largeTypeShortenedUrlsOnScreen"), true);
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    const QString link = QStringLiteral("https://example.test/from-the-clipboard");
    clipboard->setText(link);
    VXAppController::uploadClipboard();
    ASSERT_TRUE(test::waitUntil([&] { return !m_notifications->requests.isEmpty(); }));
    dispatch::waitForGlobalQueues();
    ASSERT_TRUE(test::waitUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(m_notifications->requests.first().title, QStringLiteral("URL has been shortened!"));
    EXPECT_EQ(m_notifications->requests.first().body, link);
    EXPECT_EQ(shown[0][0].toString(), link);
    EXPECT_FALSE(UploadCoordinator::shared().isBusy());
    UserDefaults::standard().remove(QStringLiteral("largeTypeShortenedUrlsOnScreen"));
    Clipboard::setShared(nullptr);
}

TEST_F(AppDelegate, AnAINameInTheMakingShowsItsWindowUntilTheAnswer) {
    const QString secret = QStringLiteral("delegate-ai-signing-secret");
    UserDefaults::standard().setString(QStringLiteral("aiFilenameSigningSecret"), secret);
    test::FakeAIServices fake(secret, QStringLiteral("sk-test"));
    ASSERT_TRUE(fake.start());
    fake.install();
    launch();
    QStringList labels;
    RecordingIndicators& indicators = m_delegate->recordingIndicators();
    QObject::connect(&indicators, &RecordingIndicators::windowCreated, &indicators,
                     [&labels](ProgressWindowModel* window) {
                         QObject::connect(window, &ProgressWindowModel::appeared, window,
                                          [&labels, window] { labels << window->labelText(); });
                     });
    const QString shot = test::home() + QStringLiteral("/Screenshot 1.png");
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(shot, "PNG"));
    bool done = false;
    ai::askSkyvesselAIForGeneratedFilename(shot, QStringLiteral("png"),
                                           [&done](bool, const QString&) { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 20000));
    EXPECT_EQ(labels, QStringList{QStringLiteral("✨ Generating Filename ✨")});
    ASSERT_NE(indicators.askingOpenAIWindow(), nullptr);
    EXPECT_FALSE(indicators.askingOpenAIWindow()->isVisible());
    UserDefaults::standard().remove(QStringLiteral("aiFilenameSigningSecret"));
}

TEST_F(AppDelegate, TheSyncOperationsGoThroughTheChosenFolderAndTheOptOutWaitsInTheSettings) {
    UserDefaults& d = UserDefaults::standard();
    d.remove(QStringLiteral("sync_isOptedOut"));
    EXPECT_FALSE(VXAppDelegate::sync_isOptedOut());
    VXAppDelegate::sync_optOut(true);
    EXPECT_TRUE(VXAppDelegate::sync_isOptedOut());
    EXPECT_EQ(UserDefaults(d.filePath()).object(QStringLiteral("sync_isOptedOut")), QVariant(true));
    VXAppDelegate::sync_optOut(false);
    EXPECT_FALSE(VXAppDelegate::sync_isOptedOut());

    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    VXAppDelegate delegate(m_keyring, {});
    EXPECT_EQ(delegate.syncedSettingsKeys().size(), 97);
    int finished = 0;
    ASSERT_TRUE(SyncFolder::shared().setFolder(QString()));
    delegate.loadUserDefaults([&](SyncOutcome) { ++finished; });
    const QString folder = test::makeFolder(QStringLiteral("delegate-sync"));
    ASSERT_TRUE(SyncFolder::shared().setFolder(folder));
    delegate.syncLandingPage(2, [&](SyncOutcome) { ++finished; });
    ASSERT_TRUE(test::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(alerts->ids, (QStringList{"syncNotSignedIn", "syncLandingPageSynchronized"}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Documents/customLandingPageSync2.html")));
    AlertService::setShared(nullptr);
}

namespace {

TEST_F(AppDelegate, TheHistoryJoinsOnTheFirstSaveMergesWhenActiveAndStaysAloneWhenOptedOut) {
    UserDefaults& d = UserDefaults::standard();
    const QString folder = test::makeFolder(QStringLiteral("history-sync"));
    ASSERT_TRUE(SyncFolder::shared().setFolder(folder));
    VXAppDelegate::sync_optOut(true);
    launch();
    EXPECT_EQ(m_delegate->ensemble(), nullptr);
    EXPECT_EQ(m_delegate->cloudFileSystem(), nullptr);
    HistoryStore& store = VXCoreDataService::historyStore();
    store.newUpload()->identifier = QStringLiteral("delegate-opted-out");
    ASSERT_TRUE(store.save());
    m_delegate->applicationDidBecomeActive(); // only logs
    QTest::qWait(50);
    EXPECT_FALSE(QDir(folder + QStringLiteral("/History")).exists());

    VXAppDelegate::sync_optOut(false);
    launch();
    ASSERT_NE(m_delegate->ensemble(), nullptr);
    EXPECT_NE(m_delegate->cloudFileSystem(), nullptr);
    EXPECT_EQ(m_delegate->ensemble()->ensembleIdentifier(), QStringLiteral("Skyvessel6"));
    // A save of the history starts a pass, which joins.
    auto upload = store.newUpload();
    upload->identifier = QStringLiteral("delegate-sync-record");
    ASSERT_TRUE(store.save());
    ASSERT_TRUE(test::waitUntil([&] { return m_delegate->ensemble()->isLeeched(); }));
    // Becoming active merges; the ensemble has a file of this device then.
    m_delegate->applicationDidBecomeActive();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto status = m_delegate->ensemble()->status();
        return status && status->joined && status->ownFiles >= 1;
    }));
    m_delegate->sync_reset();
    EXPECT_EQ(m_delegate->ensemble(), nullptr);
    d.remove(QStringLiteral("sync_isOptedOut"));
    ASSERT_TRUE(SyncFolder::shared().setFolder(QString()));
}

} // namespace
