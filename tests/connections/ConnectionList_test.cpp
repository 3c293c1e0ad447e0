#include "connections/list/ConnectionUploadPreferences.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "store/ConnectionDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/StoreFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <deque>
#include <gtest/gtest.h>

namespace sv {
namespace {

class ScriptedAlerts final : public AlertService {
public:
    QList<Alert> shown;
    std::deque<int> answers;

protected:
    void present(const Alert& alert) override {
        shown << alert;
        AlertResponse response;
        response.buttonIndex = alert.defaultButton;
        if (!answers.empty()) {
            response.buttonIndex = answers.front();
            answers.pop_front();
        }
        response.buttonTitle = alert.buttons.value(response.buttonIndex);
        finishLater(response);
    }
};

void settle() {
    QElapsedTimer t;
    t.start();
    int quiet = 0;
    while (quiet < 3 && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        quiet = AlertService::shared()->pendingCount() == 0 ? quiet + 1 : 0;
    }
}

class ConnectionListTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        m_alerts = std::make_shared<ScriptedAlerts>();
        AlertService::setShared(m_alerts);
        m_page = std::make_unique<SettingsConnectionsViewController>(
            store(), keyring(), plain(), ConnectionDefaults(plain(), secure()));
    }
    void TearDown() override {
        m_page.reset();
        AlertService::setShared(nullptr);
        connectionlisthooks::install({});
    }

    QString add(const QString& name, const QString& type = QStringLiteral("sftp"),
                bool shown = true, const QString& secret = {}) {
        Dict fields{{QStringLiteral("showInChooser"), shown}};
        auto key = ConnectionEditor(store(), keyring()).create({type, name, fields, secret});
        EXPECT_TRUE(key);
        return key ? *key : QString();
    }
    QStringList names() {
        QStringList n;
        for (const QVariant& v : store().getConnectionsDictionaryCorrectlySortedAndFiltered(false))
            n << dict::getString(v.toMap(), connkeys::name);
        return n;
    }
    SettingsConnectionsViewController& page() { return *m_page; }

    std::shared_ptr<ScriptedAlerts> m_alerts;
    std::unique_ptr<SettingsConnectionsViewController> m_page;
};

struct DropCase {
    bool filter;
    int row;
    int before;
    const char* order;
};

TEST_F(ConnectionListTest, DropsMoveBeforeTheConnectionDroppedOnInTheFullOrder) {
    const DropCase cases[] = {
        {false, 0, 2, "B,A,C,D"},
        {false, 0, 3, "B,C,A,D"},
        {false, 0, 4, "B,C,D,A"},
        {false, 0, 0, "A,B,C,D"},
        {false, 0, 1, "A,B,C,D"},
        {false, 3, 0, "D,A,B,C"},
        // Shown with the filter: A, C, D (B is hidden from the chooser).
        {true, 0, 2, "B,C,A,D"},
        {true, 0, 3, "B,C,D,A"},
        {true, 2, 1, "A,B,D,C"},
    };
    for (const DropCase& c : cases) {
        SetUp();
        add(QStringLiteral("A"));
        add(QStringLiteral("B"), QStringLiteral("sftp"), false);
        add(QStringLiteral("C"));
        add(QStringLiteral("D"));
        page().setFilterShowInChooser(c.filter);
        EXPECT_TRUE(page().dropRow(c.row, c.before));
        EXPECT_EQ(names().join(QLatin1Char(',')), QString::fromLatin1(c.order))
            << c.filter << " " << c.row << " before " << c.before;
        TearDown();
    }
}

TEST_F(ConnectionListTest, UnreadableDragDataIsRefused) {
    add(QStringLiteral("A"));
    add(QStringLiteral("B"));
    for (const QByteArray& data : {QByteArray(), QByteArray("garbage"), page().dragData({7}),
                                   SettingsConnectionsViewController().dragData({})})
        EXPECT_FALSE(page().acceptDrop(data, 0));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(SettingsConnectionsViewController::keysFromDragData(page().dragData({1, 0})).size(),
              2);
}

TEST_F(ConnectionListTest, FilterShowsOnlyChooserConnectionsAndTogglesItsIcon) {
    add(QStringLiteral("A"));
    add(QStringLiteral("B"), QStringLiteral("sftp"), false);
    EXPECT_EQ(page().rowCount(), 2);
    page().updateFilterAction();
    EXPECT_EQ(page().rowCount(), 1);
    EXPECT_EQ(page().filterIconName(), QStringLiteral("line.3.horizontal.decrease.circle.fill"));
    // Switched off in the chooser, A leaves the filtered list at once.
    page().showInChooserAction(0);
    EXPECT_EQ(page().rowCount(), 0);
    page().updateFilterAction();
    EXPECT_EQ(page().rowCount(), 2);
    EXPECT_EQ(page().filterIconName(), QStringLiteral("line.3.horizontal.decrease.circle"));
}

TEST_F(ConnectionListTest, DefaultMarksFollowMakeDefaultUnlessUploading) {
    const QString a = add(QStringLiteral("A"));
    const QString b = add(QStringLiteral("B"));
    store().setActiveConnection(a);
    EXPECT_TRUE(page().row(0).value(QStringLiteral("isDefault")).toBool());
    EXPECT_FALSE(page().row(1).value(QStringLiteral("isDefault")).toBool());
    plain().setBool(QStringLiteral("isUploading"), true);
    page().makeDefault(1);
    settle();
    EXPECT_EQ(store().activeConnectionKey(), a);
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown.first().title,
              QStringLiteral("Unable to change default connection right now"));
    plain().setBool(QStringLiteral("isUploading"), false);
    page().makeDefault(1);
    EXPECT_EQ(store().activeConnectionKey(), b);
    EXPECT_TRUE(page().row(1).value(QStringLiteral("isDefault")).toBool());
}

TEST_F(ConnectionListTest, RenameNeedsSaveAndTwoCharacters) {
    const QString a = add(QStringLiteral("Old"));
    for (const auto& [text, accepted, expected] :
         {std::tuple{"Hi", false, "Old"}, std::tuple{"H", true, "Old"}, std::tuple{"", true, "Old"},
          std::tuple{"Hi", true, "Hi"}}) {
        page().finishRename(a, QString::fromLatin1(text), accepted);
        EXPECT_EQ(dict::getString(store().getConnectionWithKey(a), connkeys::name),
                  QString::fromLatin1(expected));
    }
    page().selectRow(-1);
    page().renameConnection();
    settle();
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown.first().title, QStringLiteral("No more connections available."));
}

TEST_F(ConnectionListTest, DeletingTheDefaultPromotesTheFirstOtherRowAndCleansUp) {
    QStringList unregistered;
    connectionlisthooks::install(
        {[&](const QString& k) { unregistered << k; }, {}, {}, {}, {}, {}});
    const QString a = add(QStringLiteral("A"), QStringLiteral("sftp"), true, QStringLiteral("pw"));
    const QString b = add(QStringLiteral("B"));
    const QString c = add(QStringLiteral("C"));
    store().setActiveConnection(a);

    m_alerts->answers = {0}; // Cancel
    page().deleteConnection(0);
    settle();
    EXPECT_TRUE(store().hasConnectionWithKey(a));

    m_alerts->answers = {1}; // Delete
    page().deleteConnection(0);
    settle();
    EXPECT_FALSE(store().hasConnectionWithKey(a));
    EXPECT_EQ(store().activeConnectionKey(), b);
    EXPECT_EQ(unregistered, QStringList{a});
    ASSERT_GE(m_alerts->shown.size(), 3);
    EXPECT_EQ(m_alerts->shown.at(1).title,
              QStringLiteral("Are you sure you want to delete the selected connection (A)?"));
    EXPECT_EQ(m_alerts->shown.at(2).title,
              QStringLiteral("You deleted the current default connection."));
    EXPECT_EQ(page().selectedRow(), -1);
    // Its keyring items go on a global queue once the record is gone.
    dispatch::waitForGlobalQueues();
    auto secret = keyring().read(kKeyringService, QStringLiteral("connection-%1-sftp").arg(a));
    ASSERT_TRUE(secret);
    EXPECT_FALSE(secret->has_value());

    // Not the default: no promotion, the row above becomes the selection.
    const int before = static_cast<int>(m_alerts->shown.size());
    m_alerts->answers = {1};
    page().deleteConnection(1);
    settle();
    EXPECT_FALSE(store().hasConnectionWithKey(c));
    EXPECT_EQ(store().activeConnectionKey(), b);
    EXPECT_EQ(m_alerts->shown.size(), before + 1);
    EXPECT_EQ(page().selectedRow(), 0);
}

TEST_F(ConnectionListTest, DuplicateCopiesTheSecretWithoutShortcutAndRefusesSignInTypes) {
    const QString a =
        add(QStringLiteral("Server"), QStringLiteral("sftp"), true, QStringLiteral("pw"));
    ASSERT_TRUE(page().storeShortcut(a, Shortcut::fromText(QStringLiteral("ctrl+alt+k")).value()));
    const QString copy = page().duplicate(page().record(0));
    ASSERT_FALSE(copy.isEmpty());
    const Dict r = store().getConnectionWithKey(copy);
    EXPECT_EQ(dict::getString(r, connkeys::name), QStringLiteral("Server (Copy)"));
    EXPECT_FALSE(r.contains(QStringLiteral("shortcutData")));
    EXPECT_TRUE(store().getConnectionWithKey(a).contains(QStringLiteral("shortcutData")));
    EXPECT_EQ(dict::getInt(r, connkeys::sortIndex), 1);
    auto secret = keyring().read(kKeyringService, QStringLiteral("connection-%1-sftp").arg(copy));
    ASSERT_TRUE(secret && secret->has_value());
    EXPECT_EQ(**secret, QStringLiteral("pw"));
    const QString copy2 = page().duplicate(page().record(1));
    EXPECT_EQ(dict::getString(store().getConnectionWithKey(copy2), connkeys::name),
              QStringLiteral("Server (Copy) (Copy)"));

    for (const auto& [type, message] :
         {std::pair{"box", "Box connections cannot be duplicated."},
          std::pair{"drive2", "Google Drive connections cannot be duplicated."},
          std::pair{"pcloud", "pCloud connections cannot be duplicated."}}) {
        const QString k = add(QStringLiteral("x"), QString::fromLatin1(type));
        const int count = static_cast<int>(store().getConnections().size());
        Dict rec = store().getConnectionWithKey(k);
        rec.insert(connkeys::key, k);
        EXPECT_TRUE(page().duplicate(rec).isEmpty());
        settle();
        EXPECT_EQ(m_alerts->shown.last().title, QString::fromLatin1(message));
        EXPECT_EQ(store().getConnections().size(), count);
    }
}

TEST_F(ConnectionListTest, ShortcutSheetStoresOnlyOnSaveAndReregisters) {
    int registrations = 0;
    connectionlisthooks::install({{}, [&] { ++registrations; }, {}, {}, {}, {}});
    const QString a = add(QStringLiteral("A"));
    const Shortcut s = Shortcut::fromText(QStringLiteral("ctrl+alt+k")).value();
    page().finishShortcut(a, s, false);
    EXPECT_FALSE(store().getConnectionWithKey(a).contains(QStringLiteral("shortcutData")));
    page().finishShortcut(a, s, true);
    auto stored = Shortcut::unarchive(
        store().getConnectionWithKey(a).value(QStringLiteral("shortcutData")).toByteArray());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, s);
    page().finishShortcut(a, std::nullopt, true);
    EXPECT_FALSE(store().getConnectionWithKey(a).contains(QStringLiteral("shortcutData")));
    EXPECT_EQ(registrations, 2);
}

TEST_F(ConnectionListTest, EditPagesByType) {
    for (const auto& [type, page] :
         {std::pair{"sftp", "WizardSFTP"}, std::pair{"api", "WizardAPI"},
          std::pair{"wetransfer", "WizardWetransfer"}, std::pair{"drive", "WizardDrive"},
          std::pair{"svcloud", "WizardManageCloud"}, std::pair{"", ""}, std::pair{"nonsense", ""}})
        EXPECT_EQ(SettingsConnectionsViewController::editPageForType(QString::fromLatin1(type)),
                  QString::fromLatin1(page))
            << type;
}

class UploadPreferencesTest : public test::StoreFixture {
protected:
    ConnectionDefaults defaults() { return ConnectionDefaults(plain(), secure()); }
    const QString c = QStringLiteral("C1");
};

TEST_F(UploadPreferencesTest, SavedSelectionsStoreTheTablesValues) {
    using P = ConnectionUploadPreferences;
    UploadPreferenceSelection s;
    s.shortener = static_cast<int>(P::shortenerItems().indexOf(QStringLiteral("TinyURL")));
    s.deletionDays =
        static_cast<int>(P::deletionDaysItems().indexOf(QStringLiteral("After 6 months")));
    s.deletionType = 3;
    s.hash = 1;
    s.design = 3;
    P::save(c, s, {}, defaults());
    EXPECT_EQ(plain().integerForKey(QStringLiteral("shortener_5[C1]")), 7);
    EXPECT_EQ(plain().integerForKey(QStringLiteral("automaticFileDeletionDays[C1]")), 180);
    EXPECT_EQ(plain().integerForKey(QStringLiteral("automaticFileDeletionType[C1]")), 2);
    EXPECT_EQ(plain().integerForKey(QStringLiteral("CustomLandingPageType[C1]")), 2);
    EXPECT_EQ(plain().integerForKey(QStringLiteral("LandingPageType[C1]")), 0);
    EXPECT_FALSE(plain().boolForKey(QStringLiteral("appendFilehash[C1]")));
    EXPECT_TRUE(plain().contains(QStringLiteral("appendFilehash[C1]")));
    EXPECT_EQ(P::load(c, defaults()), s);

    // Loading shows what is stored; out-of-table values load as the fallbacks.
    defaults().setInteger(14, QStringLiteral("automaticFileDeletionDays"), c);
    defaults().setInteger(10, QStringLiteral("shortener_5"), c);
    UploadPreferenceSelection loaded = P::load(c, defaults());
    EXPECT_EQ(P::deletionDaysItems().value(loaded.deletionDays), QStringLiteral("Never"));
    EXPECT_EQ(loaded.shortener, 9); // the sign-in variant of value 10
    defaults().setInteger(11, QStringLiteral("shortener_5"), c);
    EXPECT_EQ(P::load(c, defaults()).shortener, 0);
}

TEST_F(UploadPreferencesTest, UntouchedSaveKeepsOverridesAndResetKeepsEncryption) {
    using P = ConnectionUploadPreferences;
    defaults().setSecretInteger(9, QStringLiteral("randomizeFilenames"), c);
    defaults().setBool(true, QStringLiteral("encryptUploads"), c);
    defaults().setInteger(3, QStringLiteral("shortener_5"), c);
    const UploadPreferenceSelection shown = P::load(c, defaults());
    EXPECT_EQ(shown.randomize, 0);
    P::save(c, shown, shown, defaults());
    EXPECT_EQ(defaults().secretIntegerForKey(QStringLiteral("randomizeFilenames"), c), 9);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("shortener_5"), c), 3);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("encryptUploads"), c));

    P::reset(c, defaults());
    for (const QString& key : P::resetKeys())
        EXPECT_FALSE(defaults().keyExists(key, c)) << key.toStdString();
    EXPECT_TRUE(defaults().keyExists(QStringLiteral("encryptUploads"), c));
    EXPECT_EQ(P::resetKeys().size(), 9);
}

TEST(UploadPreferenceTypes, LandingPageControlsFollowTheType) {
    for (const char* t : {"dropbox", "pcloud", "icloud", "imgur"})
        EXPECT_FALSE(ConnectionUploadPreferences::hasLandingPages(QString::fromLatin1(t))) << t;
    for (const char* t : {"s3", "sftp", "api"})
        EXPECT_TRUE(ConnectionUploadPreferences::hasLandingPages(QString::fromLatin1(t))) << t;
}

} // namespace
} // namespace sv
