// The settings through the sync folder between two installations (each its own settings file
// and secret) sharing one folder: what a push stores, what a load takes, the credentials that
// never travel, the keys of other kinds and other features left alone, and the alerts.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/SettingsSync.h"
#include "app/SyncTexts.h"
#include "app/SyncedSettings.h"
#include "platform/ApplicationSecret.h"
#include "platform/PropertyList.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;

namespace {

// One installation: its settings, its secret, its view of the shared folder.
struct Installation {
    explicit Installation(const QString& name)
        : plain(test::home() + QLatin1Char('/') + name + QStringLiteral("/settings.plist")) {
        secure.setSecret(makeApplicationSecret());
    }
    UserDefaults plain;
    SecureDefaults secure{plain};
    SyncFolder folder{plain};
    SettingsSync sync{folder, secure};
    QByteArray file() const { return test::readFile(plain.filePath()); }
};

class SettingsSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::makeFolder(QStringLiteral("shared-%1").arg(++s_count));
        ASSERT_TRUE(a.folder.setFolder(m_root));
        ASSERT_TRUE(b.folder.setFolder(m_root));
        AlertService::setShared(m_alerts);
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    SyncOutcome run(const std::function<void(SettingsSync::Done)>& start) {
        std::optional<SyncOutcome> outcome;
        start([&outcome](SyncOutcome o) { outcome = o; });
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(SyncOutcome::Failed);
    }
    SyncOutcome push(Installation& i) {
        return run([&](SettingsSync::Done d) { i.sync.syncUserDefaults(d); });
    }
    // A load answered with the given button (0 loads, 1 cancels).
    SyncOutcome load(Installation& i, int answer = 0) {
        m_alerts->answers.push_back(answer);
        return run([&](SettingsSync::Done d) { i.sync.loadUserDefaults(d); });
    }
    Dict stored() const { return a.folder.values().valueOr({}); }
    Dict entries() const { return stored().value(SettingsSync::kSettingsKey).toMap(); }
    void storeEntries(const Dict& entries, bool withTime = true) {
        ASSERT_TRUE(a.folder.update([&](Dict& values) -> Status {
            values.insert(SettingsSync::kSettingsKey, entries);
            if (withTime)
                values.insert(SettingsSync::kTimeKey, SettingsSync::pushTime());
            return {};
        }));
    }
    static Dict entry(const QVariant& value) {
        return {{SettingsSync::kLastChangedKey, SettingsSync::pushTime()},
                {SettingsSync::kValueKey, value}};
    }

    static inline int s_count = 0;
    Installation a{QStringLiteral("A%1").arg(s_count)};
    Installation b{QStringLiteral("B%1").arg(s_count)};
    std::shared_ptr<test::RecordingAlerts> m_alerts = std::make_shared<test::RecordingAlerts>();
    QString m_root;
};

} // namespace

TEST_F(SettingsSyncTest, EncryptedSettingsTravelPlainAndAreEncryptedAgainUnderTheLoadingSecret) {
    a.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("A-%uuid%"));
    a.plain.setInteger(QStringLiteral("zoneSize"), 3);
    ASSERT_TRUE(a.secure.setBool(QStringLiteral("notifications"), true));
    ASSERT_TRUE(a.secure.setString(QStringLiteral("screenshot_format"), QStringLiteral("jpg")));
    b.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("B"));
    ASSERT_TRUE(b.secure.setBool(QStringLiteral("notifications"), false));

    ASSERT_EQ(push(a), SyncOutcome::Completed);
    EXPECT_TRUE(m_alerts->titles.isEmpty());
    const Dict values = stored();
    EXPECT_EQ(values.value(SettingsSync::kTimeKey).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(values.value(SettingsSync::kVersionKey), SettingsSync::versionString());
    EXPECT_FALSE(values.value(SettingsSync::kComputerKey).toString().isEmpty());
    const Dict notifications = entries().value(QStringLiteral("notifications")).toMap();
    EXPECT_EQ(notifications.value(SettingsSync::kValueKey), QVariant(true));
    EXPECT_EQ(notifications.value(SettingsSync::kLastChangedKey),
              values.value(SettingsSync::kTimeKey));

    ASSERT_EQ(load(b), SyncOutcome::Completed);
    EXPECT_EQ(b.plain.stringForKey(QStringLiteral("filenameConfig")), QStringLiteral("A-%uuid%"));
    EXPECT_EQ(b.plain.integerForKey(QStringLiteral("zoneSize")), 3);
    EXPECT_EQ(b.secure.object(QStringLiteral("notifications")), QVariant(true));
    EXPECT_EQ(b.secure.stringForKey(QStringLiteral("screenshot_format")), QStringLiteral("jpg"));
    // Stored in B's form: B's secret reads it, A's does not.
    const QVariant storedInB = b.plain.object(QStringLiteral("notifications"));
    EXPECT_EQ(storedInB.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(b.secure.valueOfStoredForm(storedInB));
    EXPECT_FALSE(a.secure.valueOfStoredForm(storedInB));
    EXPECT_EQ(m_alerts->titles, QStringList{synctexts::loadPreferencesQuestion(synctexts::dateText(
                                    values.value(SettingsSync::kTimeKey).toDateTime()))});
    EXPECT_EQ(m_alerts->texts, QStringList{synctexts::loadPreferencesWarning()});
    EXPECT_EQ(m_alerts->buttons.value(0), (QStringList{"Load Preferences", "Cancel"}));
}

TEST_F(SettingsSyncTest, CredentialsNeverGoIntoTheFolderAndALoadNeitherSetsNorClearsThem) {
    const QStringList secrets = syncedsettings::secretSyncedSettingsKeys();
    ASSERT_EQ(secrets.size(), 7);
    for (const QString& key : secrets) {
        ASSERT_TRUE(a.secure.setString(key, QStringLiteral("token-of-%1").arg(key)));
        ASSERT_TRUE(b.secure.setString(key, QStringLiteral("mine-%1").arg(key)));
    }
    // An earlier writer left one in the folder: the push takes it out.
    storeEntries({{QStringLiteral("dub_apikey"), entry(QStringLiteral("left-behind"))}});
    ASSERT_EQ(push(a), SyncOutcome::Completed);
    const QByteArray folder = test::readFile(m_root + QStringLiteral("/kv.plist"));
    EXPECT_FALSE(folder.contains("token-of-")) << folder.constData();
    EXPECT_FALSE(folder.contains("left-behind"));
    for (const QString& key : secrets)
        EXPECT_FALSE(entries().contains(key)) << key.toStdString();

    // Put there by hand: a load takes none of them, an empty one included.
    Dict planted = entries();
    for (const QString& key : secrets)
        planted.insert(key, entry(key == secrets.first() ? QString() : QStringLiteral("planted")));
    storeEntries(planted);
    ASSERT_EQ(load(b), SyncOutcome::Completed);
    for (const QString& key : secrets)
        EXPECT_EQ(b.secure.stringForKey(key), QStringLiteral("mine-%1").arg(key))
            << key.toStdString();
}

TEST_F(SettingsSyncTest, ALoadTakesOnlyTheSynchronisedSettingsOfTheKindTheyHaveHere) {
    b.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("keep"));
    ASSERT_TRUE(b.secure.setBool(QStringLiteral("markdown"), false));
    storeEntries({
        {QStringLiteral("queue"), entry(QVariantList{QStringLiteral("/etc/shadow")})},
        {QStringLiteral("connections"), entry(Dict{{QStringLiteral("k"), Dict()}})},
        {QStringLiteral("activeConnection"), entry(QStringLiteral("k"))},
        {QStringLiteral("disableSSHHostKeyValidation"), entry(true)},
        {QStringLiteral("filenameConfig"), entry(qint64(5))},       // a number for a text
        {QStringLiteral("markdown"), entry(QStringLiteral("yes"))}, // a text for a switch
        {QStringLiteral("zoneSize"), entry(qint64(4))},
        {QStringLiteral("notifications"), entry(true)},
        {QStringLiteral("zone"), true},                        // no entry dictionary
        {QStringLiteral("monochrome"), Dict{{"other", true}}}, // an entry without a value
    });
    const QByteArray before = b.file();
    const SettingsSync::LoadReport report = b.sync.load(entries());
    EXPECT_EQ(report.written, (QStringList{"notifications", "zoneSize"}));
    QStringList refused = report.refused;
    refused.sort();
    EXPECT_EQ(refused,
              (QStringList{"activeConnection", "connections", "disableSSHHostKeyValidation",
                           "filenameConfig", "markdown", "monochrome", "queue", "zone"}));
    for (const char* key : {"queue", "connections", "activeConnection",
                            "disableSSHHostKeyValidation", "zone", "monochrome"})
        EXPECT_FALSE(b.plain.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(b.plain.stringForKey(QStringLiteral("filenameConfig")), QStringLiteral("keep"));
    EXPECT_EQ(b.secure.object(QStringLiteral("markdown")), QVariant(false));
    EXPECT_EQ(b.plain.integerForKey(QStringLiteral("zoneSize")), 4);
    EXPECT_EQ(b.secure.object(QStringLiteral("notifications")), QVariant(true));
    EXPECT_NE(b.file(), before);
}

TEST_F(SettingsSyncTest, APushKeepsWhatOthersPushedAndASecondPushChangesOnlyTheTimes) {
    const QDateTime earlier = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    storeEntries({{QStringLiteral("screenRecordingShortcut"),
                   Dict{{SettingsSync::kLastChangedKey, earlier},
                        {SettingsSync::kValueKey, QStringLiteral("from another computer")}}}});
    a.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("%uuid%"));
    ASSERT_EQ(push(a), SyncOutcome::Completed);
    const Dict first = stored();
    EXPECT_EQ(entries()
                  .value(QStringLiteral("screenRecordingShortcut"))
                  .toMap()
                  .value(SettingsSync::kLastChangedKey),
              earlier);
    // The registered and stored settings of this installation, each once.
    EXPECT_EQ(entries().keys(), (QStringList{"filenameConfig", "screenRecordingShortcut"}));

    ASSERT_TRUE(a.folder.update([](Dict& values) -> Status {
        // As though the first push were an hour older.
        Dict e = values.value(SettingsSync::kSettingsKey).toMap();
        Dict f = e.value(QStringLiteral("filenameConfig")).toMap();
        f.insert(SettingsSync::kLastChangedKey,
                 f.value(SettingsSync::kLastChangedKey).toDateTime().addSecs(-3600));
        e.insert(QStringLiteral("filenameConfig"), f);
        values.insert(SettingsSync::kSettingsKey, e);
        values.insert(SettingsSync::kTimeKey,
                      values.value(SettingsSync::kTimeKey).toDateTime().addSecs(-3600));
        return {};
    }));
    ASSERT_EQ(push(a), SyncOutcome::Completed);
    const Dict second = stored();
    auto withoutTimes = [](Dict values) {
        values.remove(SettingsSync::kTimeKey);
        Dict e = values.value(SettingsSync::kSettingsKey).toMap();
        for (auto it = e.begin(); it != e.end(); ++it) {
            Dict one = it.value().toMap();
            one.remove(SettingsSync::kLastChangedKey);
            it.value() = one;
        }
        values.insert(SettingsSync::kSettingsKey, e);
        return values;
    };
    EXPECT_EQ(withoutTimes(second), withoutTimes(first));
    // The times set back were written again.
    EXPECT_GE(second.value(SettingsSync::kTimeKey).toDateTime(),
              first.value(SettingsSync::kTimeKey).toDateTime());
    EXPECT_GE(entries()
                  .value(QStringLiteral("filenameConfig"))
                  .toMap()
                  .value(SettingsSync::kLastChangedKey)
                  .toDateTime(),
              first.value(SettingsSync::kTimeKey).toDateTime());
}

TEST_F(SettingsSyncTest, WithoutAFolderNothingHappensButTheAlert) {
    ASSERT_TRUE(a.folder.setFolder(QString()));
    a.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("x"));
    const QByteArray before = a.file();
    EXPECT_EQ(push(a), SyncOutcome::Failed);
    EXPECT_EQ(run([&](SettingsSync::Done d) { a.sync.loadUserDefaults(d); }), SyncOutcome::Failed);
    EXPECT_EQ(m_alerts->ids, (QStringList{"syncNotSignedIn", "syncNotSignedIn"}));
    EXPECT_EQ(m_alerts->titles.value(0),
              QStringLiteral("The sync folder is not available on this computer. Choose it in the Sync settings first."));
    EXPECT_EQ(m_alerts->buttons.value(0), QStringList{"Close"});
    EXPECT_EQ(a.file(), before);
    EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/kv.plist")));
}

TEST_F(SettingsSyncTest, ALoadNeedsPushedSettingsAndACancelChangesNothing) {
    struct Case {
        const char* name;
        std::optional<Dict> entries; // nothing: an empty folder
        bool withTime;
    };
    const Case cases[] = {
        {"an empty folder", std::nullopt, false},
        {"no time of a push", Dict{{QStringLiteral("zoneSize"), entry(qint64(1))}}, false},
        {"no settings", Dict(), true},
    };
    for (const Case& c : cases) {
        QFile::remove(m_root + QStringLiteral("/kv.plist"));
        if (c.entries)
            storeEntries(*c.entries, c.withTime);
        m_alerts->titles.clear();
        EXPECT_EQ(run([&](SettingsSync::Done d) { b.sync.loadUserDefaults(d); }),
                  SyncOutcome::Failed)
            << c.name;
        EXPECT_EQ(m_alerts->titles, QStringList{"No preferences have been synchronized."})
            << c.name;
    }
    storeEntries({{QStringLiteral("zoneSize"), entry(qint64(9))}});
    b.plain.setInteger(QStringLiteral("zoneSize"), 2);
    const QByteArray before = b.file();
    EXPECT_EQ(load(b, 1), SyncOutcome::Cancelled);
    EXPECT_EQ(b.file(), before);
}

TEST_F(SettingsSyncTest, ADamagedStoreIsLeftAsItIsAndSaidSo) {
    const QString path = m_root + QStringLiteral("/kv.plist");
    test::writeFile(path, "<?xml version=\"1.0\"?><plist><dict><key>sv_sync_v1</key>");
    a.plain.setString(QStringLiteral("filenameConfig"), QStringLiteral("x"));
    EXPECT_EQ(push(a), SyncOutcome::Failed);
    EXPECT_EQ(run([&](SettingsSync::Done d) { b.sync.loadUserDefaults(d); }), SyncOutcome::Failed);
    EXPECT_EQ(m_alerts->ids, (QStringList{"syncFolderUnwritable", "syncFolderUnreadable"}));
    EXPECT_TRUE(m_alerts->texts.value(0).contains(QStringLiteral("kv.plist")));
    EXPECT_EQ(test::readFile(path), "<?xml version=\"1.0\"?><plist><dict><key>sv_sync_v1</key>");
}
