// The older connection pane over the shared store and a memory keyring: its table (adding,
// deleting with every keyring item, the default's promotion), its forms (loading, the rules of
// each type, saving), the sheets' rules, the region a redirect reports, the test sheet and the
// export and import of one connection.

#include "connections/legacy/LegacyConnectionExport.h"
#include "connections/legacy/LegacyConnectionForm.h"
#include "connections/legacy/LegacyConnectionHooks.h"
#include "connections/legacy/LegacyConnectionNotes.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/FilePanel.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "transports/s3/S3RegionTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

using Pane = VXSettings_ServerViewController;

// A stand-in for the connection file: the payload as JSON behind the passphrase, so that the
// pane's own steps (passphrases, keys, fields) are what is tested here.
legacyconnectionhooks::Hooks plainFileHooks() {
    legacyconnectionhooks::Hooks hooks;
    hooks.encode = [](const Dict& payload, const QString& passphrase) -> Result<QByteArray> {
        return passphrase.toUtf8() + '\n' +
               QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
    };
    hooks.read = [](const QString& path, const QString& passphrase) -> Result<Dict> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return makeError(QStringLiteral("test"), 1, QStringLiteral("unreadable"));
        const QByteArray bytes = file.readAll();
        const qsizetype cut = bytes.indexOf('\n');
        if (bytes.left(cut) != passphrase.toUtf8())
            return makeError(QStringLiteral("test"), 2, QStringLiteral("bad decrypt"));
        return QJsonDocument::fromJson(bytes.mid(cut + 1)).object().toVariantMap();
    };
    return hooks;
}

class LegacyPane : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        store().saveConnections({});
        store().setActiveConnection(QString());
        UserDefaults::standard().remove(VXSettings_ServerConnectionsDataSource::kSelectionKey);
        UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
        legacyconnectionhooks::install(plainFileHooks());
        m_pane = std::make_unique<Pane>();
    }
    void TearDown() override {
        m_pane.reset();
        legacyconnectionhooks::install({});
        FilePanel::setShared(nullptr);
        UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
        ConnectionTestFixture::TearDown();
    }

    VXCoreDataService& store() { return VXCoreDataService::sharedInstance(); }
    Pane& pane() { return *m_pane; }
    VXSettings_ServerConnectionsDataSource& table() { return *m_pane->connectionDelegate(); }

    // A stored connection listed at `sortIndex`.
    QString add(const QString& type, const QString& name, Dict fields = {}, qint64 sortIndex = -1) {
        const QString key = QStringLiteral("KEY-%1").arg(++m_next);
        fields.insert(connkeys::key, key);
        fields.insert(connkeys::name, name);
        fields.insert(connkeys::uploadMethod, type);
        fields.insert(connkeys::sortIndex, sortIndex >= 0 ? sortIndex : qint64(m_next));
        store().updateConnections([&](Dict& all, QString&) -> Status {
            all.insert(key, fields);
            return {};
        });
        return key;
    }
    void secret(const QString& key, const char* word, const QString& value) {
        ASSERT_TRUE(m_keyring->write(
            kKeyringService, QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word)),
            value));
    }
    QString secretOf(const QString& key, const char* word) {
        auto v = m_keyring->read(kKeyringService,
                                 QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word)));
        return v && v->has_value() ? **v : QStringLiteral("<none>");
    }
    Dict stored(const QString& key) { return store().getConnectionWithKey(key); }
    QString field(const char* name) { return pane().form().value(QLatin1String(name)).toString(); }
    void edit(const QString& key) {
        table().selectKey(key);
        pane().editConnection();
    }
    void waitForAlerts() {
        waitUntil([] { return AlertService::shared()->pendingCount() == 0; }, 20000);
    }

    std::unique_ptr<Pane> m_pane;
    int m_next = 0;
};

TEST_F(LegacyPane, RegionRowsAreTheSignersHostsInTheEditorsOrder) {
    const QStringList codes{"us-east-1",      "us-east-2",    "us-west-1",      "us-west-2",
                            "ca-central-1",   "eu-central-1", "eu-west-1",      "eu-west-2",
                            "eu-south-1",     "eu-north-1",   "ap-southeast-1", "ap-southeast-2",
                            "ap-northeast-1", "ap-south-1",   "sa-east-1",      "cn-north-1"};
    const auto& rows = legacyform::s3Regions();
    ASSERT_EQ(rows.size(), codes.size());
    EXPECT_EQ(rows.first().constant, S3RegionTable::kGlobalHost);
    EXPECT_EQ(rows.first().name, QStringLiteral("US Standard (N. Virginia)"));
    EXPECT_EQ(rows.at(5).name, QStringLiteral("EU Central (Frankfurt)"));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(S3RegionTable::regionCodeForHost(rows.at(i).constant), codes.at(i)) << i;
    EXPECT_EQ(pane().rackspaceRegionNames(),
              (QStringList{QStringLiteral("Rackspace UK"), QStringLiteral("Rackspace US")}));
}

TEST_F(LegacyPane, WithoutConnectionsTheTableShowsItsPlaceholderAndTheFormsAreOff) {
    EXPECT_TRUE(table().noConnections());
    EXPECT_EQ(table().numberOfRows(), 1);
    EXPECT_EQ(table().rowHeight(), 60);
    EXPECT_FALSE(pane().hasSelection());
    EXPECT_TRUE(pane().helpVisible());
    EXPECT_EQ(field("hostname"), QString());
    EXPECT_EQ(field("privateKey"), QStringLiteral("Private key.."));
    EXPECT_EQ(field("publicKey"), QStringLiteral("Public key.."));
    // Nothing to act on: no sheet, no record.
    pane().editConnection();
    pane().exportConnection();
    EXPECT_EQ(pane().sheet(), QString());
    EXPECT_TRUE(store().getConnections().isEmpty());
}

TEST_F(LegacyPane, AddingSelectsTheNewRecordOpensItsSheetAndCancelTakesItBackUntilSaved) {
    const QString other = add(QStringLiteral("sftp"), QStringLiteral("Other"), {}, 0);
    store().setActiveConnection(other);
    QString posted;
    ScopedObserver watch(notes::openSheetAfterCreatedConnection, [&posted](const Notification& n) {
        posted = dict::getString(n.userInfo, QStringLiteral("connection"));
    });
    table().addConnectionBtn(2);
    const QString key = table().selectedKey();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(posted, key);
    const Dict record = stored(key);
    EXPECT_EQ(record.size(), 4);
    EXPECT_EQ(dict::getString(record, connkeys::name), QStringLiteral("New Connection"));
    EXPECT_EQ(dict::getString(record, connkeys::uploadMethod), QStringLiteral("s3"));
    // Listed first (no sort index) but selected all the same, and its sheet is open on it.
    EXPECT_EQ(table().selectedRow(), 0);
    EXPECT_EQ(pane().sheet(), QStringLiteral("edit"));
    EXPECT_EQ(pane().editView(), QStringLiteral("s3"));
    EXPECT_EQ(store().activeConnectionKey(), other);

    pane().cancelEditConnection();
    EXPECT_TRUE(stored(key).isEmpty());
    EXPECT_EQ(pane().sheet(), QString());

    // Saved once, a new record survives Cancel and is named after its bucket.
    table().addConnectionBtn(2);
    const QString kept = table().selectedKey();
    pane().setField(QStringLiteral("s3_bucket"), QStringLiteral("photos"));
    pane().setField(QStringLiteral("s3_access_key"), QStringLiteral("AK"));
    pane().setField(QStringLiteral("s3_secret_key"), QStringLiteral("SK"));
    pane().closeEditConnection();
    EXPECT_EQ(dict::getString(stored(kept), connkeys::name), QStringLiteral("photos"));
    EXPECT_EQ(secretOf(kept, "s3"), QStringLiteral("SK"));
    pane().editConnection();
    pane().cancelEditConnection();
    EXPECT_FALSE(stored(kept).isEmpty());

    // Tag 7 makes nothing; the first connection of an empty store becomes the default.
    const auto before = store().getConnections().size();
    table().addConnectionBtn(7);
    EXPECT_EQ(store().getConnections().size(), before);
    store().saveConnections({});
    table().addConnectionBtn(1);
    EXPECT_EQ(store().activeConnectionKey(), table().selectedKey());
}

TEST_F(LegacyPane, DeletingRemovesEveryKeyringItemAndPromotesTheFirstRemaining) {
    const QString a = add(QStringLiteral("ftp"), QStringLiteral("A"), {}, 0);
    const QString b = add(QStringLiteral("s3"), QStringLiteral("B"), {}, 1);
    const QString c = add(QStringLiteral("scp"), QStringLiteral("C"), {}, 2);
    secret(a, "ftp", QStringLiteral("ftp-pw"));
    secret(a, "s3", QStringLiteral("left-over"));
    store().setActiveConnection(a);

    // Cancel changes nothing.
    m_alerts->answers = {0};
    table().deleteConnection(0);
    waitForAlerts();
    EXPECT_FALSE(stored(a).isEmpty());
    EXPECT_EQ(m_alerts->titles.last(),
              QStringLiteral("Are you sure you want to delete the selected connection (A)?"));

    m_alerts->answers = {1};
    table().deleteConnection(0);
    waitForAlerts();
    EXPECT_TRUE(stored(a).isEmpty());
    EXPECT_EQ(secretOf(a, "ftp"), QStringLiteral("<none>"));
    EXPECT_EQ(secretOf(a, "s3"), QStringLiteral("<none>"));
    EXPECT_EQ(store().activeConnectionKey(), b);
    EXPECT_TRUE(
        m_alerts->titles.contains(QStringLiteral("You deleted the current default connection.")));
    // Deleting row 0 leaves no row selected.
    EXPECT_EQ(table().selectedRow(), -1);

    // A connection that is not the default goes without the promotion alert; row r − 1 follows.
    const qsizetype alerts = m_alerts->titles.size();
    table().deleteConnection(1, true);
    EXPECT_TRUE(stored(c).isEmpty());
    EXPECT_EQ(m_alerts->titles.size(), alerts);
    EXPECT_EQ(table().selectedKey(), b);
    EXPECT_EQ(store().activeConnectionKey(), b);

    // The last one: no promotion alert.
    table().deleteConnection(0, true);
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles.size(), alerts);
    table().deleteConnection(-1, true);
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("No more connections available."));
}

TEST_F(LegacyPane, LoadingFollowsTheRecordAndKeepsWhatTheRecordDoesNotName) {
    const QString s3 =
        add(QStringLiteral("s3"), QStringLiteral("S3"),
            {{"s3_bucket", "b"}, {"s3_ssl", true}, {"s3_region", "s3-eu-west-1.amazonaws.com"}});
    secret(s3, "s3", QStringLiteral("secret"));
    const QString unknownRegion =
        add(QStringLiteral("s3"), QStringLiteral("S3b"), {{"s3_region", "s3.nowhere.example"}});
    const QString azure = add(QStringLiteral("azure"), QStringLiteral("Az"),
                              {{"azure_storageAccount", "acct"}, {"azure_container", "c"}});
    secret(azure, "azure", QStringLiteral("?sv=1"));
    const QString custom = add(QStringLiteral("customs3"), QStringLiteral("C"));
    const QString rack =
        add(QStringLiteral("rackspace"), QStringLiteral("R"), {{"rackspace_region", "us"}});
    const QString rackOther =
        add(QStringLiteral("rackspace"), QStringLiteral("R2"), {{"rackspace_region", "hk"}});

    table().selectKey(s3);
    EXPECT_TRUE(pane().form().value("s3_ssl").toBool());
    EXPECT_TRUE(pane().form().value("customS3_ssl").toBool());
    EXPECT_EQ(field("s3_secret_key"), QStringLiteral("secret"));
    EXPECT_EQ(field("customS3_privatekey"), QStringLiteral("secret"));
    EXPECT_EQ(field("customS3_bucket"), QStringLiteral("b"));
    EXPECT_EQ(pane().form().value("regionIndex").toInt(), 6);
    EXPECT_EQ(pane().form().value("tabIndex").toInt(), 1);

    table().selectKey(unknownRegion);
    EXPECT_EQ(pane().form().value("regionIndex").toInt(), 6);
    EXPECT_FALSE(pane().form().value("s3_ssl").toBool());
    EXPECT_FALSE(pane().form().value("customS3_ssl").toBool());

    table().selectKey(azure);
    EXPECT_EQ(field("azureStorageAccount"), QStringLiteral("acct"));
    EXPECT_EQ(field("azureSas"), QStringLiteral("?sv=1"));
    table().selectKey(custom);
    EXPECT_EQ(field("azureStorageAccount"), QString());
    EXPECT_EQ(field("azureSas"), QString());
    EXPECT_EQ(pane().form().value("tabIndex").toInt(), 1); // unchanged for custom S3

    table().selectKey(rack);
    EXPECT_EQ(pane().form().value("rackspaceRegionIndex").toInt(), 1);
    EXPECT_EQ(pane().form().value("tabIndex").toInt(), 2);
    table().selectKey(rackOther);
    EXPECT_EQ(pane().form().value("rackspaceRegionIndex").toInt(), 1);
}

struct RuleCase {
    const char* type;
    QVariantMap form;
    Dict extra;
    const char* title; // "" when the form passes
    const char* text;
    const char* newName;
};

TEST_F(LegacyPane, EachTypeHasItsRequiredFieldsRulesAndFirstName) {
    const RuleCase cases[] = {
        {"scp",
         {{"hostname", "h"}, {"username", "u"}, {"savePath", "/p"}},
         {},
         "Required credentials are missing.",
         "Please enter all required information for SCP over SSH.",
         ""},
        {"",
         {{"hostname", "h"}, {"username", "u"}, {"savePath", "/p"}, {"url", "x"}},
         {},
         "",
         "",
         "u@h"},
        {"scp",
         {{"hostname", " "}, {"username", " "}, {"savePath", " "}, {"url", " "}},
         {},
         "",
         "",
         " @ "},
        {"azure",
         {{"azureStorageAccount", "a"}, {"azureSas", "sv=1"}, {"azureContainer", "c"}},
         {},
         "The SAS Token is not in the correct format.",
         "Please use a SAS Token starting with ?, no SAS Service URL.",
         ""},
        {"azure",
         {{"azureStorageAccount", "https://a"}, {"azureSas", "?sv=1"}, {"azureContainer", "c"}},
         {},
         "The Storage Account is not in the correct format.",
         "Please enter the Storage Account without any scheme, e.g. https://",
         ""},
        {"azure",
         {{"azureStorageAccount", "a"}, {"azureSas", ""}, {"azureContainer", "c"}},
         {},
         "Required credentials are missing.",
         "Please enter all required information for Azure Blob Storage.",
         ""},
        {"azure",
         {{"azureStorageAccount", "a"}, {"azureSas", "?sv"}, {"azureContainer", "c"}},
         {},
         "",
         "",
         "a/c"},
        {"s3",
         {{"s3_bucket", "b"}, {"s3_access_key", "k"}},
         {},
         "Required credentials are missing.",
         "Please enter all required information for Amazon S3.",
         ""},
        {"customs3",
         {{"customS3_bucket", "b"}},
         {},
         "Required credentials are missing.",
         "Please enter all required information for this connection.",
         ""},
        {"customs3",
         {{"customS3_bucket", "cb"},
          {"customS3_privatekey", "p"},
          {"customS3_accesskey", "a"},
          {"customS3_server", "s"}},
         {},
         "",
         "",
         "cb"},
        {"b2",
         {{"b2_appId", "x"}},
         {},
         "Required credentials are missing.",
         "Please enter all required information for this connection.",
         ""},
        {"rackspace",
         {{"rackspace_username", "u"}, {"rackspace_apikey", "k"}, {"rackspace_container", "box"}},
         {},
         "",
         "",
         "box"},
        {"svcloud",
         {},
         {},
         "Required credentials are missing.",
         "Please enter all required information for Skyvessel Cloud.",
         ""},
        {"svcloud", {}, {{"token", "t"}, {"email", "e@x"}}, "", "", ""},
        {"ftp", {}, {}, "", "", ""},
    };
    for (const RuleCase& c : cases) {
        Dict record = c.extra;
        record.insert(connkeys::name, QStringLiteral("New Connection"));
        record.insert(connkeys::uploadMethod, QLatin1String(c.type));
        const legacyform::Check check = legacyform::validate(record, c.form, true);
        EXPECT_EQ(check.ok, QLatin1String(c.title).isEmpty()) << c.type;
        EXPECT_EQ(check.title, QLatin1String(c.title)) << c.type;
        EXPECT_EQ(check.text, QLatin1String(c.text)) << c.type;
        EXPECT_EQ(check.newName, QLatin1String(c.newName)) << c.type;
        // A connection with another name keeps it.
        record.insert(connkeys::name, QStringLiteral("Mine"));
        EXPECT_TRUE(legacyform::validate(record, c.form, true).newName.isEmpty()) << c.type;
    }
}

TEST_F(LegacyPane, AnAzureFormWithABadTokenIsRefusedWithItsAlertAndStoresNothing) {
    const QString key = add(QStringLiteral("azure"), QStringLiteral("New Connection"));
    edit(key);
    EXPECT_EQ(pane().sheet(), QStringLiteral("azure"));
    pane().setField(QStringLiteral("azureStorageAccount"), QStringLiteral("acct"));
    pane().setField(QStringLiteral("azureSas"), QStringLiteral("sv=2020"));
    pane().setField(QStringLiteral("azureContainer"), QStringLiteral("c"));
    const Dict before = stored(key);
    pane().closeEditConnection();
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles.value(0),
              QStringLiteral("The SAS Token is not in the correct format."));
    EXPECT_EQ(stored(key), before);
    EXPECT_EQ(secretOf(key, "azure"), QStringLiteral("<none>"));
    EXPECT_EQ(pane().sheet(), QStringLiteral("azure"));
}

TEST_F(LegacyPane, SavingWritesEveryFormTheRulesOfPathsAndAddressesAndTheSecrets) {
    const QString key = add(QStringLiteral("scp"), QStringLiteral("Server"));
    secret(key, "scp", QStringLiteral("old"));
    edit(key);
    pane().setField(QStringLiteral("hostname"), QStringLiteral("example.org:2222"));
    pane().setField(QStringLiteral("username"), QStringLiteral("ann"));
    pane().setField(QStringLiteral("savePath"), QStringLiteral("~/www/~x"));
    pane().setField(QStringLiteral("url"), QStringLiteral("HTTPS://example.org"));
    pane().setField(QStringLiteral("password"), QString());
    pane().setField(QStringLiteral("regionIndex"), -1);
    pane().save();
    const Dict r = stored(key);
    EXPECT_EQ(dict::getString(r, "savePath"), QStringLiteral("/home/ann/www//home/annx"));
    EXPECT_EQ(field("savePath"), QStringLiteral("/home/ann/www//home/annx"));
    EXPECT_EQ(dict::getString(r, "url"), QStringLiteral("http://HTTPS://example.org"));
    EXPECT_EQ(dict::getString(r, "s3_region"), QString());
    EXPECT_TRUE(r.contains("s3_bucket"));
    EXPECT_TRUE(r.contains("rackspace_username"));
    EXPECT_FALSE(r.contains("rackspace_region"));
    EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("Server")); // saving never renames
    EXPECT_EQ(secretOf(key, "scp"), QStringLiteral("<none>"));

    pane().setField(QStringLiteral("url"), QString());
    pane().save();
    EXPECT_EQ(dict::getString(stored(key), "url"), QString());

    // A custom S3 connection stores its own form's bucket, key, domain and path style.
    const QString custom = add(QStringLiteral("customs3"), QStringLiteral("C"));
    table().selectKey(custom);
    pane().setField(QStringLiteral("s3_bucket"), QStringLiteral("from-s3-form"));
    pane().setField(QStringLiteral("customS3_bucket"), QStringLiteral("custom-bucket"));
    pane().setField(QStringLiteral("customS3_accesskey"), QStringLiteral("AK"));
    pane().setField(QStringLiteral("customS3_cname"), QStringLiteral("cdn.example"));
    pane().setField(QStringLiteral("customS3_privatekey"), QStringLiteral("PK"));
    pane().setField(QStringLiteral("customS3_server"), QStringLiteral("s3.example.org"));
    pane().setField(QStringLiteral("customS3_pathStyle"), true);
    pane().setField(QStringLiteral("s3_pathStyle"), false);
    pane().setField(QStringLiteral("regionIndex"), 3);
    pane().saveBtn();
    const Dict c = stored(custom);
    EXPECT_EQ(dict::getString(c, "s3_bucket"), QStringLiteral("custom-bucket"));
    EXPECT_EQ(dict::getString(c, "s3_alias"), QStringLiteral("cdn.example"));
    EXPECT_TRUE(dict::getBool(c, "s3_pathStyle"));
    EXPECT_EQ(dict::getString(c, "s3_region"), legacyform::s3Regions().at(3).constant);
    EXPECT_EQ(secretOf(custom, "s3"), QStringLiteral("PK"));

    // The save button does nothing for the cloud and Drive kinds.
    const QString drive = add(QStringLiteral("drive"), QStringLiteral("D"));
    table().selectKey(drive);
    const Dict d = stored(drive);
    pane().saveBtn();
    EXPECT_EQ(stored(drive), d);
}

TEST_F(LegacyPane, ARedirectsRegionGoesToTheConnectionItNamesElseToTheSelectedOne) {
    const QString a =
        add(QStringLiteral("s3"), QStringLiteral("A"), {{"s3_region", "s3.amazonaws.com"}});
    const QString b =
        add(QStringLiteral("s3"), QStringLiteral("B"), {{"s3_region", "s3.amazonaws.com"}});
    table().selectKey(b);
    const QString host = legacyform::s3Regions().at(6).constant;
    NotificationCenter::defaultCenter().post(notes::updateS3RegionForCurrentConnection,
                                             {{"region", host}, {"connectionKey", a}});
    EXPECT_EQ(dict::getString(stored(a), "s3_region"), host);
    EXPECT_EQ(dict::getString(stored(b), "s3_region"), QStringLiteral("s3.amazonaws.com"));

    // A notice of a connection that is gone changes nothing.
    NotificationCenter::defaultCenter().post(notes::updateS3RegionForCurrentConnection,
                                             {{"region", "x"}, {"connectionKey", "GONE"}});
    EXPECT_TRUE(stored(QStringLiteral("GONE")).isEmpty());
    EXPECT_EQ(dict::getString(stored(b), "s3_region"), QStringLiteral("s3.amazonaws.com"));

    NotificationCenter::defaultCenter().post(notes::updateS3RegionForCurrentConnection,
                                             {{"region", host}});
    EXPECT_EQ(dict::getString(stored(b), "s3_region"), host);
    EXPECT_EQ(pane().form().value("regionIndex").toInt(), 6);
}

TEST_F(LegacyPane, SheetsRefuseWhatTheyMustAndRenameNeverStoresAnEmptyName) {
    const QString a = add(QStringLiteral("scp"), QStringLiteral("A"), {}, 0);
    const QString b = add(QStringLiteral("s3"), QStringLiteral("B"), {}, 1);
    store().setActiveConnection(a);
    edit(a);
    pane().makeDefault(1); // refused while the edit sheet is up
    EXPECT_EQ(store().activeConnectionKey(), a);
    pane().deleteShortcut(0);
    EXPECT_FALSE(stored(a).isEmpty());
    pane().cancelEditConnection();

    UserDefaults::standard().setBool(QStringLiteral("isUploading"), true);
    table().selectKey(a);
    pane().selectTab(1);
    pane().makeDefault(1);
    pane().editShortcut(0);
    waitForAlerts();
    EXPECT_EQ(dict::getString(stored(a), connkeys::uploadMethod), QStringLiteral("scp"));
    EXPECT_EQ(store().activeConnectionKey(), a);
    EXPECT_EQ(pane().sheet(), QString());
    EXPECT_EQ(m_alerts->titles, (QStringList{"Unable to change provider right now",
                                             "Unable to change default connection right now",
                                             "Unable to change provider right now"}));
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
    pane().selectTab(2);
    EXPECT_EQ(dict::getString(stored(a), connkeys::uploadMethod), QStringLiteral("rackspace"));
    pane().makeDefault(1);
    EXPECT_EQ(store().activeConnectionKey(), b);

    pane().renameConnection(0);
    EXPECT_EQ(pane().connectionName(), QStringLiteral("A"));
    pane().setConnectionName(QString());
    pane().closeRenameConnection();
    EXPECT_EQ(dict::getString(stored(a), connkeys::name), QStringLiteral("A"));
    pane().renameConnection(0);
    pane().setConnectionName(QStringLiteral("  "));
    pane().closeRenameConnection();
    EXPECT_EQ(dict::getString(stored(a), connkeys::name), QStringLiteral("  "));

    // The shortcut sheet stores and clears the record's shortcut; the edit sheet waits for it.
    pane().editShortcut(0);
    EXPECT_EQ(pane().sheet(), QStringLiteral("shortcut"));
    pane().editConnection();
    EXPECT_EQ(pane().sheet(), QStringLiteral("shortcut"));
    auto recorded = Shortcut::fromText(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(recorded);
    pane().closeShortcut(*recorded);
    EXPECT_EQ(stored(a).value(connkeys::shortcutData).toByteArray(), recorded->archive());
    pane().editShortcut(0);
    pane().closeShortcut(std::nullopt);
    EXPECT_FALSE(stored(a).contains(connkeys::shortcutData));
}

TEST_F(LegacyPane, KeyFilesAreChosenByPathAndCleared) {
    const QString key = add(QStringLiteral("scp"), QStringLiteral("K"));
    const QString file = writeFile(QStringLiteral("keys/id_test"), "-----BEGIN KEY-----\n");
    table().selectKey(key);
    FilePanel::setShared(std::make_shared<FixedFilePanel>(file));
    pane().privatKey();
    EXPECT_EQ(dict::getString(stored(key), "privateKeyBookmarkUrl"),
              QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(field("privateKey"), QStringLiteral("id_test"));
    pane().reloadSettings();
    EXPECT_EQ(field("privateKey"), QStringLiteral("id_test"));

    // A file that cannot be read is refused with its alert.
    FilePanel::setShared(std::make_shared<FixedFilePanel>(file + QStringLiteral(".missing")));
    pane().publicKey();
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles.value(0), QStringLiteral("Unable to access public key."));
    EXPECT_FALSE(stored(key).contains("publicKeyBookmarkUrl"));

    // Cancelling the panel changes nothing.
    FilePanel::setShared(std::make_shared<FixedFilePanel>(QString()));
    pane().privatKey();
    EXPECT_EQ(field("privateKey"), QStringLiteral("id_test"));

    pane().clearPrivateKey();
    pane().clearPublicKey();
    EXPECT_FALSE(stored(key).contains("privateKeyBookmarkUrl"));
    EXPECT_EQ(field("privateKey"), QStringLiteral("Private key.."));
    EXPECT_EQ(field("publicKey"), QStringLiteral("Public key.."));
}

TEST_F(LegacyPane, TheTestSheetShowsOnlyItsOwnTestAndCanAlwaysBeClosed) {
    // A record without its secret: the test fails at once with the credentials text.
    const QString key = add(QStringLiteral("s3"), QStringLiteral("New Connection"));
    edit(key);
    pane().setField(QStringLiteral("s3_bucket"), QStringLiteral("bucket"));
    pane().setField(QStringLiteral("s3_access_key"), QStringLiteral("AK"));
    pane().setField(QStringLiteral("s3_secret_key"), QStringLiteral("SK"));
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), true);
    pane().testConnection();
    EXPECT_EQ(pane().sheet(), QStringLiteral("test"));
    EXPECT_TRUE(pane().testRunning());
    EXPECT_FALSE(pane().testButtonEnabled());
    // Saved and renamed before the test.
    EXPECT_EQ(dict::getString(stored(key), connkeys::name), QStringLiteral("bucket"));
    const QString own = pane().runningTestId();
    ASSERT_FALSE(own.isEmpty());
    waitUntil([&] { return pane().progressText() == ConnectionTest::credentialsFoundText(); },
              20000);
    EXPECT_EQ(pane().progressText(), ConnectionTest::credentialsFoundText());

    // Another test's reports leave the sheet alone; an intermediate one of its own only the text.
    NotificationCenter::defaultCenter().post(
        notes::testProgressNotification,
        {{"testId", "someone-else"}, {"progressText", "other"}, {"failure", true}});
    NotificationCenter::defaultCenter().post(
        notes::testProgressNotification,
        {{"testId", own}, {"progressText", "step"}, {"failure", false}});
    waitUntil([&] { return pane().progressText() == QLatin1String("step"); }, 20000);
    EXPECT_TRUE(pane().testRunning());
    EXPECT_EQ(pane().statusImage(), QString());

    // While an upload runs the test never ends: the sheet still closes, back to the edit sheet.
    pane().closeTestConnection();
    EXPECT_EQ(pane().sheet(), QStringLiteral("edit"));
    EXPECT_FALSE(pane().testRunning());
    NotificationCenter::defaultCenter().post(
        notes::testProgressNotification,
        {{"testId", own}, {"progressText", "late"}, {"failure", true}});
    settle();
    EXPECT_NE(pane().progressText(), QStringLiteral("late"));
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);

    // A final report of its own ends the run; without originalError the field stays empty.
    pane().testConnection();
    const QString second = pane().runningTestId();
    NotificationCenter::defaultCenter().post(
        notes::testProgressNotification,
        {{"testId", second}, {"progressText", "broken"}, {"failure", true}});
    waitUntil([&] { return !pane().testRunning(); }, 20000);
    EXPECT_EQ(pane().statusImage(), QStringLiteral("failure"));
    EXPECT_EQ(pane().originalError(), QString());
    EXPECT_TRUE(pane().testButtonEnabled());
}

TEST_F(LegacyPane, ExportRefusesOtherTypesAndWritesTheSixTypesPayloadForTheUserAlone) {
    const QString drive = add(QStringLiteral("drive"), QStringLiteral("D"));
    const QString ftp = add(QStringLiteral("ftp"), QStringLiteral("F"));
    for (const QString& k : {drive, ftp}) {
        table().selectKey(k);
        pane().exportConnection();
        EXPECT_EQ(pane().sheet(), QString());
    }
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles, (QStringList{"Google Drive connections cannot be exported.",
                                             "FTP connections cannot be exported."}));

    const QString s3 =
        add(QStringLiteral("s3"), QStringLiteral("Photos"),
            {{"s3_bucket", "b"}, {"s3_access_key", "AK"}, {"publicKeyBookmark", "x"}});
    secret(s3, "s3", QStringLiteral("SK"));
    table().selectKey(s3);
    const QString out = home() + QStringLiteral("/exports/legacy-out");
    QDir().mkpath(QFileInfo(out).path());
    FilePanel::setShared(std::make_shared<FixedFilePanel>(out));
    pane().exportConnection();
    ASSERT_EQ(pane().sheet(), QStringLiteral("export"));
    pane().exportAction();
    pane().setExportPassphrase(QStringLiteral("pw"));
    pane().setExportPassphraseAgain(QStringLiteral("other"));
    pane().exportAction();
    waitForAlerts();
    EXPECT_EQ(m_alerts->titles.mid(2), (QStringList{"You have to enter an encryption key",
                                                    "The two passphrases are not the same."}));
    EXPECT_EQ(pane().sheet(), QStringLiteral("export"));
    pane().setExportPassphraseAgain(QStringLiteral("pw"));
    pane().exportAction();
    const QString path = out + QStringLiteral(".skyvesselconnection");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(pane().sheet(), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const Dict payload = legacyexport::payload(stored(s3).isEmpty() ? Dict{} : [&] {
        Dict r = stored(s3);
        r.insert(connkeys::key, s3);
        return r;
    }(), *m_keyring);
    EXPECT_EQ(dict::getString(payload, "type"), QStringLiteral("s3"));
    EXPECT_EQ(dict::getString(payload, "bucket"), QStringLiteral("b"));
    EXPECT_EQ(dict::getString(payload, "secretKey"), QStringLiteral("SK"));
    EXPECT_EQ(payload.value("s3_pathStyle"), QVariant(false));
    EXPECT_EQ(payload.value("reducedRedundancy"), QVariant(false));
    EXPECT_EQ(dict::getInt(payload, "version"), 2);
    EXPECT_FALSE(payload.contains("publicKey"));
    EXPECT_FALSE(payload.contains("privateKey"));
}

namespace {
// A save panel that keeps its request open until the test answers, as a person takes time.
class HeldSavePanel final : public FilePanel {
public:
    void present(const FilePanelRequest&, Completion c) override {
        ++opened;
        completion = std::move(c);
    }
    int opened = 0;
    Completion completion;
};
} // namespace

TEST_F(LegacyPane, ThePassphraseComesFirstThenOneSavePanelWhoseCancelWritesNothing) {
    const QString custom =
        add(QStringLiteral("customs3"), QStringLiteral("Mine"),
            {{"customs3_server", "s3.example.test"}, {"s3_bucket", "b"}, {"s3_pathStyle", true}});
    secret(custom, "s3", QStringLiteral("SK"));
    table().selectKey(custom);
    auto panel = std::make_shared<HeldSavePanel>();
    FilePanel::setShared(panel);
    const QString out = home() + QStringLiteral("/exports/held");
    QDir().mkpath(QFileInfo(out).path());
    const QString path = out + QStringLiteral(".skyvesselconnection");

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save" : "Cancel");
        pane().exportConnection();
        ASSERT_EQ(pane().sheet(), QStringLiteral("export"));
        EXPECT_EQ(panel->opened, save ? 1 : 0) << "no panel before the passphrase";
        pane().setExportPassphrase(QStringLiteral("pw"));
        pane().setExportPassphraseAgain(QStringLiteral("pw"));
        pane().exportAction();
        // The sheet has gone when the panel is up: nothing on the window takes its keys.
        EXPECT_EQ(pane().sheet(), QString());
        ASSERT_EQ(panel->opened, save ? 2 : 1);
        // Export again while the panel is open: no second sheet, no second panel.
        pane().exportConnection();
        pane().exportAction();
        EXPECT_EQ(pane().sheet(), QString());
        EXPECT_EQ(panel->opened, save ? 2 : 1);
        std::exchange(panel->completion, {})(save ? out : QString());
        EXPECT_EQ(QFileInfo::exists(path), save);
    }

    // The custom S3 connection comes back with its path style.
    const auto read = plainFileHooks().read;
    const auto payload = read(path, QStringLiteral("pw"));
    ASSERT_TRUE(payload) << payload.error().message.toStdString();
    EXPECT_EQ(payload->value("s3_pathStyle"), QVariant(true));
    const legacyexport::Imported back =
        legacyexport::fromPayload(*payload, QStringLiteral("NEW"), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(dict::getString(back.record, "uploadMethod"), QStringLiteral("customs3"));
    EXPECT_EQ(dict::getString(back.record, "customs3_server"), QStringLiteral("s3.example.test"));
    EXPECT_EQ(back.record.value("s3_pathStyle"), QVariant(true));
}

TEST_F(LegacyPane, ImportKeepsTheFilesKeyUnlessItIsTakenAndRefusesWhatItCannotRead) {
    auto write = [](const QString& name, const QString& passphrase, const QVariantMap& payload) {
        const QString path = writeFile(QStringLiteral("import/") + name, {});
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(*plainFileHooks().encode(payload, passphrase));
        return path;
    };
    const QVariantMap payload{{"type", "s3"},          {"key", "FILE-KEY"}, {"name", "Imported"},
                              {"bucket", "bkt"},       {"accessKey", "AK"}, {"secretKey", "SK"},
                              {"s3_pathStyle", false}, {"version", 2},      {"privateKey", "text"}};
    auto import = [&](const QString& path, const QString& passphrase) {
        QString key;
        auto c = QObject::connect(&pane(), &Pane::imported, [&key](const QString& k) { key = k; });
        FilePanel::setShared(std::make_shared<FixedFilePanel>(path));
        pane().importConnection();
        pane().setImportPassphrase(passphrase);
        pane().importAction();
        QObject::disconnect(c);
        waitForAlerts();
        return key;
    };
    const QString file =
        write(QStringLiteral("a.skyvesselconnection"), QStringLiteral("pw"), payload);
    EXPECT_EQ(import(file, QStringLiteral("pw")), QStringLiteral("FILE-KEY"));
    const Dict first = stored(QStringLiteral("FILE-KEY"));
    EXPECT_EQ(dict::getString(first, "s3_bucket"), QStringLiteral("bkt"));
    EXPECT_FALSE(first.contains(connkeys::sortIndex));
    EXPECT_FALSE(first.contains("privateKeyBookmarkUrl"));
    EXPECT_EQ(secretOf(QStringLiteral("FILE-KEY"), "s3"), QStringLiteral("SK"));

    // The same file again: a fresh key, the first import left as it was.
    const QString again = import(file, QStringLiteral("pw"));
    ASSERT_FALSE(again.isEmpty());
    EXPECT_NE(again, QStringLiteral("FILE-KEY"));
    EXPECT_EQ(stored(QStringLiteral("FILE-KEY")), first);
    EXPECT_EQ(secretOf(again, "s3"), QStringLiteral("SK"));

    const auto count = store().getConnections().size();
    m_alerts->titles.clear();
    EXPECT_EQ(import(file, QString()), QString());
    EXPECT_EQ(pane().sheet(), QStringLiteral("import")); // stays for another try
    pane().closeImportConnection();
    EXPECT_EQ(import(file, QStringLiteral("wrong")), QString());
    QVariantMap old = payload;
    old.insert("version", 1);
    EXPECT_EQ(import(write(QStringLiteral("old.skyvesselconnection"), "pw", old), "pw"), QString());
    QVariantMap keyless = payload;
    keyless.remove("key");
    EXPECT_EQ(import(write(QStringLiteral("nokey.skyvesselconnection"), "pw", keyless), "pw"),
              QString());
    EXPECT_EQ(store().getConnections().size(), count);
    const QString failed = QStringLiteral(
        "The connection could not be imported. Please make sure the passphrase is correct and "
        "contact the support if the problem persists.");
    EXPECT_EQ(
        m_alerts->titles,
        (QStringList{"You have to enter an encryption key", failed,
                     "This connection has been exported with an older version of Skyvessel and "
                     "is not compatible with this version of Skyvessel.",
                     failed}));
}

TEST_F(LegacyPane, ACloudConnectionAskedForByTheDelegateIsAddedWithItsSheet) {
    NotificationCenter::defaultCenter().post(notes::createNewCloudConnection);
    const QString key = table().selectedKey();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(dict::getString(stored(key), connkeys::uploadMethod), QStringLiteral("svcloud"));
    EXPECT_EQ(pane().sheet(), QStringLiteral("cloud"));
    // Without its account it cannot be closed as done, only cancelled.
    pane().closeEditConnection();
    waitForAlerts();
    EXPECT_EQ(m_alerts->texts.value(0),
              QStringLiteral("Please enter all required information for Skyvessel Cloud."));
    EXPECT_EQ(pane().sheet(), QStringLiteral("cloud"));
    pane().cancelSheet();
    EXPECT_EQ(pane().sheet(), QString());
}

} // namespace
