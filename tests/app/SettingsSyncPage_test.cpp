#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/settings/SettingsSyncNewViewController.h"
#include "connections/transfer/ConnectionSharing.h"
#include "platform/Dispatch.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "support/RecordingUrlOpener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

// The page over fakes of the application's operations, each recording that it ran.
struct Calls {
    bool optedOut = false;
    QStringList log;
};

class SyncPage : public ::testing::Test {
protected:
    void SetUp() override {
        m_alerts = std::make_shared<test::RecordingAlerts>();
        AlertService::setShared(m_alerts);
        m_settings = std::make_unique<UserDefaults>(test::home() + "/sync-page-defaults.plist");
        m_folder = std::make_unique<SyncFolder>(*m_settings);
        m_dir = test::home() + "/syncpage";
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    // The pages' reads of the folder end before the folder goes.
    void TearDown() override { dispatch::waitForGlobalQueues(); }
    SyncPageServices services() {
        SyncPageServices s;
        s.folder = m_folder.get();
        s.isOptedOut = [this] { return m_calls.optedOut; };
        s.optOut = [this](bool on) {
            m_calls.optedOut = on;
            m_calls.log << (on ? "optOut" : "optIn");
        };
        s.reset = [this] { m_calls.log << "reset"; };
        s.relaunch = [this] { m_calls.log << "relaunch"; };
        const auto op = [this](const char* name) {
            return [this, name](SyncPageServices::Done done) {
                m_calls.log << name;
                done();
            };
        };
        s.syncSettings = op("syncSettings");
        s.loadSettings = op("loadSettings");
        s.syncLandingPage = op("syncLp");
        s.loadLandingPage = op("loadLp");
        s.track = [this](const QString& e, const QString& t) { m_calls.log << e + ":" + t; };
        s.modelVersion = [] { return QStringLiteral("History 8"); };
        return s;
    }
    void answer(std::deque<int> buttons) { m_alerts->answers = std::move(buttons); }
    void settle() {
        test::waitUntil([] { return false; }, 100);
    }
    // The page's labels once its read of the store is in.
    static void read(const SettingsSyncNewViewController& page) {
        EXPECT_TRUE(test::waitUntil([&] { return !page.readingStore(); }));
    }
    void setStore(const Dict& values) {
        ASSERT_TRUE(m_folder->update([&](Dict& v) -> Status {
            v = values;
            return {};
        }));
    }

    std::shared_ptr<test::RecordingAlerts> m_alerts;
    std::unique_ptr<UserDefaults> m_settings;
    std::unique_ptr<SyncFolder> m_folder;
    QString m_dir;
    Calls m_calls;
};

TEST_F(SyncPage, WithoutAFolderNothingIsAvailable) {
    SettingsSyncNewViewController page(services());
    EXPECT_FALSE(page.available());
    EXPECT_EQ(page.syncConnectionsLabel(), "0 Connections synchronized");
    EXPECT_EQ(page.syncLabel(), "The sync folder is not available on this computer. Choose it above.");
    EXPECT_EQ(page.syncLpLabel(), page.syncLabel());
    EXPECT_FALSE(page.settingsButtonsEnabled());
    EXPECT_FALSE(page.deleteConnectionsEnabled());
    EXPECT_TRUE(page.lpButtonsEnabled());
    EXPECT_TRUE(page.subtitleLabel().startsWith("Upload history is synchronized through the sync folder.\n\n"
                                                "Database version: History 8."));
}

TEST_F(SyncPage, LabelsFollowTheStore) {
    ASSERT_TRUE(m_folder->setFolder(m_dir));
    const QDateTime when = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* name;
        Dict store;
        QString connections;
        bool deleteEnabled;
        bool settingsNever;
    };
    const Case cases[] = {
        {"empty", {}, "0 connections synchronized", false, true},
        {"one shared, settings pushed",
         {{"sync_connections", Dict{{"A", Dict{{"name", "a"}}}}},
          {"sv_sync_ts", when},
          {"sv_sync_mac", "desk"}},
         "1 connection synchronized",
         true,
         false},
        {"two shared",
         {{"sync_connections", Dict{{"A", Dict{}}, {"B", Dict{}}}}},
         "2 connections synchronized",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStore(c.store);
        SettingsSyncNewViewController page(services());
        read(page);
        EXPECT_TRUE(page.available());
        EXPECT_EQ(page.syncConnectionsLabel(), c.connections);
        EXPECT_EQ(page.deleteConnectionsEnabled(), c.deleteEnabled);
        if (c.settingsNever)
            EXPECT_EQ(page.syncLabel(), "Never synced to the sync folder.");
        else
            EXPECT_TRUE(page.syncLabel().startsWith("Last synced from desk: "));
        EXPECT_EQ(page.syncLpLabel(), "Never synced to the sync folder.");
    }
}

TEST_F(SyncPage, TheOptOutAsksAndOnlyAConfirmationChangesAndRelaunches) {
    struct Case {
        const char* name;
        bool optedOutBefore;
        bool click;
        int button;
        QStringList calls;
        bool optedOutAfter;
    };
    const Case cases[] = {
        {"opting out, confirmed", false, true, 0, {"optOut", "reset", "relaunch"}, true},
        {"opting out, cancelled", false, true, 1, {}, false},
        {"opting back in, confirmed", true, false, 0, {"optIn", "relaunch"}, false},
        {"opting back in, cancelled", true, false, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls = {};
        m_calls.optedOut = c.optedOutBefore;
        m_alerts->ids.clear();
        answer({c.button});
        SettingsSyncNewViewController page(services());
        page.buttonAction(c.click);
        settle();
        EXPECT_EQ(m_alerts->ids, QStringList{c.click ? "sync.optOut" : "sync.optIn"});
        EXPECT_EQ(m_calls.log, c.calls);
        EXPECT_EQ(page.optOutButton(), c.optedOutAfter);
        EXPECT_EQ(page.subtitleLabel().startsWith("Upload history is not"), c.optedOutAfter);
    }
}

TEST_F(SyncPage, RowsRunTheirOperationAndRecordTheirEvent) {
    ASSERT_TRUE(m_folder->setFolder(m_dir));
    SettingsSyncNewViewController page(services());
    page.syncSettings();
    page.loadSettings();
    page.syncLp();
    page.loadLp();
    EXPECT_EQ(m_calls.log,
              (QStringList{"syncSettings", "sync_preferences:send", "loadSettings",
                           "sync_preferences:receive", "syncLp", "sync_landingpage:send", "loadLp",
                           "sync_landingpage:receive"}));
    EXPECT_TRUE(page.settingsButtonsEnabled());
}

TEST_F(SyncPage, APushKeepsItsRowBusyUntilItsWorkerAnswersAndIsNotStartedTwice) {
    ASSERT_TRUE(m_folder->setFolder(m_dir));
    SyncPageServices s = services();
    std::vector<SyncPageServices::Done> running;
    s.syncSettings = [&](SyncPageServices::Done done) { running.push_back(std::move(done)); };
    s.syncLandingPage = [&](SyncPageServices::Done done) { running.push_back(std::move(done)); };
    SettingsSyncNewViewController page(std::move(s));
    read(page);
    ASSERT_TRUE(page.settingsButtonsEnabled());

    page.syncSettings();
    page.syncSettings();
    page.openSheet("syncSettings");
    EXPECT_EQ(running.size(), 1u);
    EXPECT_FALSE(page.settingsButtonsEnabled());
    EXPECT_TRUE(page.lpButtonsEnabled()); // the other row runs on its own
    page.syncLp();
    page.openSheet("syncLp");
    EXPECT_EQ(running.size(), 2u);
    EXPECT_FALSE(page.lpButtonsEnabled());

    // The settings' push answers: its row is free again and its labels are read anew.
    setStore({{"sv_sync_ts", QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC)},
              {"sv_sync_mac", "Desk"}});
    running.front()();
    EXPECT_TRUE(page.settingsButtonsEnabled());
    EXPECT_FALSE(page.lpButtonsEnabled());
    read(page);
    EXPECT_TRUE(page.syncLabel().contains("Desk")) << page.syncLabel().toStdString();
    running.back()();
    EXPECT_TRUE(page.lpButtonsEnabled());
    EXPECT_EQ(m_calls.log, (QStringList{"sync_preferences:send", "sync_landingpage:send"}));
    page.syncSettings();
    EXPECT_EQ(running.size(), 3u);
    running.back()();
}

TEST_F(SyncPage, DeleteAllAsksFirstAndRemovesOnlyWhatItNames) {
    ASSERT_TRUE(m_folder->setFolder(m_dir));
    const QString id = "0F3B6C5E-1D2A-4B7C-9E8F-112233445566";
    ASSERT_TRUE(m_folder->writeDocument(id + ".svconn", "x"));
    setStore({{"sync_connections", Dict{{id, Dict{{"id", id}}}, {"..", Dict{}}}}});
    SettingsSyncNewViewController page(services());
    read(page);
    EXPECT_EQ(page.sharedCount(), 2);

    answer({1});
    page.deleteConnections();
    settle();
    read(page);
    EXPECT_EQ(page.sharedCount(), 2);
    EXPECT_TRUE(m_folder->hasDocument(id + ".svconn"));

    answer({0});
    page.deleteConnections();
    settle();
    read(page);
    EXPECT_EQ(page.sharedCount(), 0);
    EXPECT_FALSE(m_folder->hasDocument(id + ".svconn"));
    EXPECT_EQ(m_alerts->ids, (QStringList{"sync.deleteConnections", "sync.deleteConnections"}));
}

TEST_F(SyncPage, HelpButtonsOpenTheirPagesBelowTheKnowledgeBase) {
    auto urls = std::make_shared<test::RecordingUrlOpener>();
    SyncPageServices s = services();
    s.urls = urls;
    SettingsSyncNewViewController page(s);
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("knowledgeBaseUrl", "https://kb.example.test/");
    defaults.remove("syncServiceHelpURL");
    page.syncSettingsHelp();
    page.connectionSyncHelp();
    page.learnMoreAction();
    // An address of its own replaces the default one.
    defaults.setString("syncServiceHelpURL", "https://sync.example.test/how");
    page.learnMoreAction();
    defaults.remove("knowledgeBaseUrl");
    defaults.remove("syncServiceHelpURL");
    ASSERT_EQ(urls->opened.size(), 4);
    EXPECT_EQ(urls->opened[0].toString(),
              "https://kb.example.test/how-to/"
              "how-to-synchronize-the-app-preferences-and-custom-landing-page-to-another-mac.html");
    EXPECT_EQ(
        urls->opened[1].toString(),
        "https://kb.example.test/how-to/how-to-synchronize-connections-to-different-devices.html");
    EXPECT_EQ(urls->opened[2].toString(), "https://kb.example.test/icloud/");
    EXPECT_EQ(urls->opened[3].toString(), "https://sync.example.test/how");
}

} // namespace
