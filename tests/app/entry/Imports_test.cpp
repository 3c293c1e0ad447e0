#include "EntryTestSupport.h"
#include "app/SyncedSettings.h"
#include "app/entry/ConnectionImport.h"
#include "app/entry/ImportFlows.h"
#include "app/entry/OpenedFiles.h"
#include "app/entry/PreferencesImport.h"
#include "platform/ApplicationSecret.h"
#include "platform/KeyedArchive.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/PassphraseEnvelope.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

const QString kPass = QStringLiteral("correct horse");

class Imports : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        VXCoreDataService::sharedInstance().saveConnections({});
        m_scripted = std::make_shared<test::ScriptedAlerts>();
        AlertService::setShared(m_scripted);
    }
    std::optional<QString> secret(const QString& account) {
        auto r = m_keyring->read(kKeyringService, account);
        return r ? *r : std::nullopt;
    }
    Dict onlyConnection() {
        const Dict all = VXCoreDataService::sharedInstance().getConnections();
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? Dict() : all.first().toMap();
    }
    std::shared_ptr<test::ScriptedAlerts> m_scripted;
};

TEST_F(Imports, EachTypeKeepsItsKnownFieldsAndOneSecretUnderAFreshKey) {
    struct Case {
        const char* name;
        Dict exported;
        Dict expectedFields; // record fields besides name, created, uploadMethod, key, sortIndex
        QStringList secretSuffixes; // "suffix=secret"
    };
    const Case cases[] = {
        {"sftp with a password and a secret key",
         {{"type", "sftp"},
          {"name", "me@host"},
          {"hostname", "host"},
          {"username", "me"},
          {"savePath", "/srv"},
          {"url", "https://host/"},
          {"password", "pw"},
          {"secretKey", "sk"},
          {"privateKey", "----KEY----"}},
         {{"hostname", "host"}, {"username", "me"}, {"savePath", "/srv"}, {"url", "https://host/"}},
         {"sftp=pw"}},
        {"s3 with a numeric region",
         {{"type", "s3"},
          {"bucket", "b"},
          {"accessKey", "AK"},
          {"customs3_region", 4},
          {"useSSL", true},
          {"customDomain", "cdn.test"},
          {"secretKey", "SK"}},
         {{"s3_bucket", "b"}, {"s3_access_key", "AK"}, {"s3_ssl", true}, {"s3_alias", "cdn.test"}},
         {"s3=SK"}},
        {"customs3 with a text region",
         {{"type", "customs3"}, {"customs3_region", "eu-1"}, {"customs3_server", "s3.test"}},
         {{"customs3_region", "eu-1"}, {"customs3_server", "s3.test"}},
         {}},
        {"azure without a domain",
         {{"type", "azure"}, {"azure_container", "c"}, {"azure_sasToken", "sv=1&sig=x"}},
         {{"azure_container", "c"}, {"azure_domain", ""}},
         {"azure=sv=1&sig=x"}},
        {"nextcloud",
         {{"type", "nextcloud"}, {"webdav_folder", "up"}, {"webdav_password", "np"}},
         {{"webdav_folder", "up"}},
         {"nextcloud=np"}},
        {"a WebDAV password of another type stores nothing",
         {{"type", "koofr"}, {"webdav_password", "x"}},
         {},
         {}},
        {"the older Cloud Files name",
         {{"type", "cf"}, {"container", "box"}, {"apiKey", "rk"}},
         {{"rackspace_container", "box"}},
         {"rackspace=rk"}},
        {"custom API: its own fields but none of the record's own or any other",
         {{"type", "api"},
          {"name", "My API"},
          {"requestUrl", "https://api.test/up"},
          {"responseUrl", "%url%"},
          {"deleteMethod", "Browser"},
          {"endpoint", "https://api.test"},
          {"hostname", "elsewhere"},
          {"uploadMethod", "sftp"},
          {"sortIndex", 99},
          {"shortcutData", "x"},
          {"created", "never"},
          {"version", 2},
          {"key", "OLD"}},
         {{"requestUrl", "https://api.test/up"},
          {"responseUrl", "%url%"},
          {"deleteMethod", "Browser"}},
         {}},
        {"numbers and switches never land in text fields, nor text in switches",
         {{"type", "ftp"},
          {"name", 12},
          {"ftp_server", 5},
          {"ftp_username", true},
          {"ftp_path", "/up"},
          {"ftp_tls", "yes"},
          {"ftp_passive", 1},
          {"ftp_password", 7}},
         {{"ftp_path", "/up"}, {"ftp_passive", 1}},
         {}},
        {"an image host keeps only its key",
         {{"type", "imgbb"}, {"album", "a"}, {"apikey_imgbb", "ib"}},
         {},
         {"imgbb=ib"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedConnection got =
            ConnectionImport::fromExport(c.exported, QStringLiteral("NEW"), 7);
        Dict fields = got.record;
        const QString type = dict::getString(c.exported, "type");
        EXPECT_EQ(dict::getString(fields, "uploadMethod"),
                  type == "cf" ? QStringLiteral("rackspace") : type);
        EXPECT_EQ(dict::getString(fields, "key"), "NEW");
        EXPECT_EQ(dict::getInt(fields, "sortIndex"), 7);
        const QVariant given = c.exported.value("name");
        const QString name = given.typeId() == QMetaType::QString ? given.toString() : QString();
        EXPECT_EQ(dict::getString(fields, "name"),
                  name.isEmpty() ? QStringLiteral("Imported connection") : name);
        for (const char* k : {"uploadMethod", "key", "sortIndex", "name", "created"})
            fields.remove(QString::fromLatin1(k));
        EXPECT_EQ(fields, c.expectedFields);
        QStringList secrets;
        for (const auto& [account, value] : got.secrets) {
            EXPECT_TRUE(account.startsWith("connection-NEW-")) << account.toStdString();
            secrets << account.mid(15) + "=" + value;
        }
        EXPECT_EQ(secrets, c.secretSuffixes);
    }
}

TEST_F(Imports, AFileRecreatesTheConnectionWithItsSecretInTheKeyring) {
    const QString existing =
        addConnection(QStringLiteral("sftp"), {{"hostname", "h"}}, QStringLiteral("old"));
    const Dict exported{{"type", "sftp"},
                        {"name", "copy"},
                        {"key", existing},
                        {"version", 2},
                        {"hostname", "h2"},
                        {"password", "new secret"},
                        {"when", QDateTime::currentDateTimeUtc()}};
    const QString path = test::writeExport("c.svconn", exported, kPass);

    auto record = ConnectionImport::importFile(path, kPass, *m_keyring);
    ASSERT_TRUE(record) << record.error().message.toStdString();
    const QString key = dict::getString(*record, "key");
    EXPECT_NE(key, existing);
    EXPECT_EQ(key.size(), 36);
    const Dict stored = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(stored, "hostname"), "h2");
    EXPECT_EQ(secret("connection-" + key + "-sftp"), QStringLiteral("new secret"));
    EXPECT_EQ(secret("connection-" + existing + "-sftp"), QStringLiteral("old"))
        << "the original keeps its secret";
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), 2);
}

TEST_F(Imports, AnImportKeepsTheFilesKeyWhileItIsFree) {
    const Dict exported{{"type", "sftp"},
                        {"name", "from elsewhere"},
                        {"key", "4F1E7C2A-0000-4000-8000-00000000AB12"},
                        {"version", 2},
                        {"hostname", "h"},
                        {"password", "pw"}};
    const QString path = test::writeExport("free.svconn", exported, kPass);

    auto first = ConnectionImport::importFile(path, kPass, *m_keyring);
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_EQ(dict::getString(*first, "key"), "4F1E7C2A-0000-4000-8000-00000000AB12");
    EXPECT_EQ(secret("connection-4F1E7C2A-0000-4000-8000-00000000AB12-sftp"), QStringLiteral("pw"));

    // The key is taken now: the second import gets a fresh one and leaves the first alone.
    auto second = ConnectionImport::importFile(path, kPass, *m_keyring);
    ASSERT_TRUE(second);
    const QString fresh = dict::getString(*second, "key");
    EXPECT_NE(fresh, "4F1E7C2A-0000-4000-8000-00000000AB12");
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_EQ(dict::getString(VXCoreDataService::sharedInstance().getConnectionWithKey(
                                  "4F1E7C2A-0000-4000-8000-00000000AB12"),
                              "name"),
              "from elsewhere");

    // A key taken after it was chosen (another process imported meanwhile) is never written
    // over, neither its record nor its secret.
    const ImportedConnection late =
        ConnectionImport::fromExport(exported, "4F1E7C2A-0000-4000-8000-00000000AB12", 9);
    const Status refused = ConnectionImport::store(late, *m_keyring);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ConnectionImport::kKeyTaken);
    EXPECT_EQ(secret("connection-4F1E7C2A-0000-4000-8000-00000000AB12-sftp"), QStringLiteral("pw"));
    m_keyring->write(kKeyringService, "connection-4F1E7C2A-0000-4000-8000-00000000AB12-sftp",
                     "changed here");
    ASSERT_FALSE(ConnectionImport::store(late, *m_keyring));
    EXPECT_EQ(secret("connection-4F1E7C2A-0000-4000-8000-00000000AB12-sftp"),
              QStringLiteral("changed here"));

    // Without a key (or with an empty one) the import makes one.
    for (const QVariant& key : {QVariant(), QVariant(QString()), QVariant(42)}) {
        Dict keyless = exported;
        keyless.insert("key", key);
        if (!key.isValid())
            keyless.remove("key");
        auto made = ConnectionImport::importFile(
            test::writeExport("keyless.svconn", keyless, kPass), kPass, *m_keyring);
        ASSERT_TRUE(made);
        EXPECT_EQ(dict::getString(*made, "key").size(), 36);
    }
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), 5);
}

TEST_F(Imports, CraftedConnectionFilesAreRefusedAndChangeNothing) {
    const Dict good{{"type", "ftp"}, {"version", 2}, {"name", "ok"}, {"ftp_server", "f"}};
    const auto with = [&](const char* field, const QVariant& value) {
        Dict d = good;
        d.insert(QString::fromLatin1(field), value);
        return d;
    };
    Dict withoutType = good;
    withoutType.remove("type");
    const QString huge = test::writeFile("files/huge.svconn", {});
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(100LL * 1024 * 1024)); // sparse: 100 MB of nothing
    }
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"a type that climbs out",
         test::writeExport("a.svconn", with("type", "../../evil"), kPass)},
        {"the test-only local type", test::writeExport("b.svconn", with("type", "local"), kPass)},
        {"a type that is a number", test::writeExport("c.svconn", with("type", 3), kPass)},
        {"no type", test::writeExport("d.svconn", withoutType, kPass)},
        {"an overlong name",
         test::writeExport("e.svconn", with("name", QString(9000, 'n')), kPass)},
        {"an overlong secret",
         test::writeExport("f.svconn", with("ftp_password", QString(9000, 'p')), kPass)},
        {"an overlong field the import does not read",
         test::writeExport("g.svconn", with("junk", QString(9000, 'j')), kPass)},
        {"a 2 MB name",
         test::writeExport("h.svconn", with("name", QString(2'000'000, 'n')), kPass)},
        {"a 100 MB file", huge},
        {"a device without end", QStringLiteral("/dev/zero")},
    };
    UserDefaults& d = UserDefaults::standard();
    ASSERT_TRUE(d.synchronize());
    const QByteArray settings = test::readFile(d.filePath());
    ASSERT_FALSE(settings.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = ConnectionImport::importFile(c.path, kPass, *m_keyring);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, ConnectionImport::notAConnectionFileText());
        EXPECT_EQ(test::readFile(d.filePath()), settings);
    }
    EXPECT_TRUE(VXCoreDataService::sharedInstance().getConnections().isEmpty());

    // The user hears it from the usual alert; an export that is fine still imports.
    ImportFlows::importConnectionWithFile(cases[0].path, kPass);
    settle();
    EXPECT_EQ(m_scripted->ids(), QStringList{"import.connection.failed"});
    ASSERT_FALSE(m_scripted->shown.isEmpty());
    EXPECT_EQ(m_scripted->shown.first().title, ConnectionImport::notAConnectionFileText());
    EXPECT_TRUE(ConnectionImport::importFile(test::writeExport("ok.svconn", good, kPass), kPass,
                                             *m_keyring));
}

TEST_F(Imports, UnusableFilesAreRefusedWithTheirReason) {
    const Dict good{{"type", "ftp"}, {"version", 2}, {"ftp_server", "f"}};
    Dict withList = good;
    withList.insert("list", QVariantList{1, 2});
    Dict withData = good;
    withData.insert("blob", QByteArray("x"));
    Dict old = good;
    old.insert("version", 1);
    struct Case {
        const char* name;
        QString path;
        QString passphrase;
        QString text;
    };
    // Only what did not decrypt may be a wrong passphrase; the rest is no connection export.
    const QString notImported = ConnectionImport::notImportedText();
    const QString notAnExport = ConnectionImport::notAConnectionFileText();
    QFile::remove(test::home() + "/files/none.svconn");
    const QString fifo = test::home() + "/files/fifo.svconn";
    QFile::remove(fifo);
    ASSERT_TRUE(QDir().mkpath(test::home() + "/files"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Case cases[] = {
        {"wrong passphrase", test::writeExport("a.svconn", good, kPass), "wrong", notImported},
        {"version 1", test::writeExport("b.svconn", old, kPass), kPass,
         ConnectionImport::olderVersionText()},
        {"an array inside", test::writeExport("c.svconn", withList, kPass), kPass, notAnExport},
        {"a data value inside", test::writeExport("d.svconn", withData, kPass), kPass, notAnExport},
        {"an empty dictionary", test::writeExport("e.svconn", {}, kPass), kPass, notAnExport},
        {"not hexadecimal inside",
         test::writeFile("files/f.svconn", *PassphraseEnvelope::encrypt("zz", kPass)), kPass,
         notImported},
        {"a missing file", test::home() + "/files/none.svconn", kPass, notAnExport},
        // What never ends or never opens (a sync folder's file can be anything) fails at once.
        {"a FIFO", fifo, kPass, notAnExport},
        {"a device", QStringLiteral("/dev/zero"), kPass, notAnExport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = ConnectionImport::importFile(c.path, c.passphrase, *m_keyring);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.text);
    }
    EXPECT_TRUE(VXCoreDataService::sharedInstance().getConnections().isEmpty());
}

// The name of an imported connection is shown in menus, lists and the log: what hides or
// disguises a part of it goes, the rest stays.
TEST_F(Imports, AnImportedNameLosesControlAndDirectionCharacters) {
    const struct {
        QString given;
        QString stored;
    } cases[] = {
        {QStringLiteral("N\x1b[31mred\u202egnp"), QStringLiteral("N[31mredgnp")},
        {QStringLiteral("Work\u2066 \u2069server\u200e\u200f\u202a\u202b\u202c\u202d"),
         QStringLiteral("Work server")},
        {QStringLiteral("line\nbreak\r\u0085"), QStringLiteral("linebreak")},
        {QStringLiteral("me@host:/srv/up"), QStringLiteral("me@host:/srv/up")},
        {QStringLiteral("\u202e\u2067"), QStringLiteral("Imported connection")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        VXCoreDataService::sharedInstance().saveConnections({});
        const Dict exported{
            {"type", "ftp"}, {"version", 2}, {"name", c.given}, {"ftp_server", "f"}};
        auto record = ConnectionImport::importFile(test::writeExport("n.svconn", exported, kPass),
                                                   kPass, *m_keyring);
        ASSERT_TRUE(record) << record.error().message.toStdString();
        EXPECT_EQ(dict::getString(onlyConnection(), "name"), c.stored);
    }
}

TEST_F(Imports, AKeyInAnyOtherFormThanAKeysIsReplacedByAFreshOne) {
    static const QRegularExpression uuid(
        QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"));
    const struct {
        const char* key;
        bool kept;
    } cases[] = {
        {"../../..", false},
        {"A\nB", false},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF/../x", false},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", false},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF\n", false},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"7A1B2C3D-8B86-D011-B42D-00C04FC964FF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Dict exported{{"type", "sftp"},
                            {"version", 2},
                            {"key", QString::fromUtf8(c.key)},
                            {"hostname", "h"},
                            {"password", "pw"}};
        auto record = ConnectionImport::importFile(
            test::writeExport("keyed.svconn", exported, kPass), kPass, *m_keyring);
        ASSERT_TRUE(record) << record.error().message.toStdString();
        const QString key = dict::getString(*record, "key");
        if (c.kept) {
            EXPECT_EQ(key, QString::fromUtf8(c.key));
        } else {
            EXPECT_TRUE(uuid.match(key).hasMatch()) << key.toStdString();
            EXPECT_EQ(secret("connection-" + key + "-sftp"), QStringLiteral("pw"));
        }
        EXPECT_FALSE(VXCoreDataService::sharedInstance().getConnectionWithKey(key).isEmpty());
    }
}

TEST_F(Imports, AKeyringThatRefusesTheSecretLeavesNoConnection) {
    const QString path = test::writeExport(
        "k.svconn", {{"type", "ftp"}, {"version", 2}, {"ftp_password", "p"}}, kPass);
    m_keyring->setFailing(true);
    EXPECT_FALSE(ConnectionImport::importFile(path, kPass, *m_keyring));
    m_keyring->setFailing(false);
    EXPECT_TRUE(VXCoreDataService::sharedInstance().getConnections().isEmpty());
}

TEST_F(Imports, ThePromptAsksAgainAfterAnEmptyEntryAndTellsTheSuccess) {
    const QString path =
        test::writeExport("p.svconn", {{"type", "ftp"}, {"version", 2}, {"name", "Mine"}}, kPass);
    m_scripted->answers = {{0, ""}, {0, kPass}};
    ImportFlows::importConnectionWithFile(path);
    ASSERT_TRUE(test::waitUntil([&] { return m_scripted->shown.size() == 3; }));
    EXPECT_EQ(m_scripted->ids(),
              (QStringList{"import.connection.passphrase", "import.connection.passphrase",
                           "import.connection.done"}));
    EXPECT_EQ(m_scripted->shown[0].secureFieldPlaceholder, "passphrase");
    EXPECT_EQ(m_scripted->shown[2].title, "The connection 'Mine' has been successfully imported!");
    EXPECT_EQ(dict::getString(onlyConnection(), "name"), "Mine");

    // Cancel stops; a passphrase given by the command line neither asks nor tells.
    m_scripted->shown.clear();
    m_scripted->answers = {{1, ""}};
    ImportFlows::importConnectionWithFile(path);
    settle();
    EXPECT_EQ(m_scripted->ids(), QStringList{"import.connection.passphrase"});
    m_scripted->shown.clear();
    ImportFlows::importConnectionWithFile(path, kPass);
    settle();
    EXPECT_TRUE(m_scripted->shown.isEmpty());
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), 2);
    ImportFlows::importConnectionWithFile(path, QStringLiteral("wrong"));
    settle();
    EXPECT_EQ(m_scripted->ids(), QStringList{"import.connection.failed"});
}

TEST_F(Imports, PreferencesWriteOnlyTravellingSettingsOfTheirKind) {
    UserDefaults& d = UserDefaults::standard();
    d.setObject("queue", QVariantList{"/keep/me"});
    d.setBool("zone", false);
    d.setInteger("prettifyImage_padding", 125);
    d.remove("shortener");
    d.remove("bitly_accesstoken");
    d.remove("screenshot_watermark_text");
    const Dict data{{"queue", "/etc/passwd"},          // not a travelling setting
                    {"zone", true},                    // written
                    {"shortener", 3},                  // no value yet: written (encrypted)
                    {"prettifyImage_padding", "wide"}, // registered as a number: refused
                    {"bitly_accesstoken", QByteArray("\x01\x02")}, // no value of this store
                    {"screenshot_watermark_text", "© me"}};
    const QString path = test::writeExport("s.svpref", {{"version", 1}, {"data", data}}, kPass);

    m_scripted->answers = {{0, kPass}};
    ImportFlows::importPreferencesWithFile(path);
    ASSERT_TRUE(test::waitUntil([&] { return m_scripted->shown.size() == 2; }));
    EXPECT_EQ(m_scripted->shown[0].text,
              "Existing preferences will be overwritten when importing this file.");
    EXPECT_EQ(m_scripted->shown[1].title, PreferencesImport::successText());
    EXPECT_EQ(d.object("queue").toList(), QVariantList{"/keep/me"});
    EXPECT_TRUE(d.boolForKey("zone"));
    EXPECT_EQ(SecureDefaults::standard().integerForKey("shortener"), 3);
    EXPECT_EQ(d.integerForKey("prettifyImage_padding"), 125);
    EXPECT_FALSE(d.contains("bitly_accesstoken"));
    EXPECT_EQ(d.stringForKey("screenshot_watermark_text"), "© me");

    struct Case {
        const char* name;
        Dict payload;
        QString text;
    };
    const Case cases[] = {
        {"version 0",
         {{"version", 0}, {"data", Dict{{"zone", false}}}},
         PreferencesImport::olderVersionText()},
        {"an array value",
         {{"version", 1}, {"data", Dict{{"zone", QVariantList{1}}}}},
         PreferencesImport::notAPreferencesFileText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = PreferencesImport::importFile(test::writeExport("bad.svpref", c.payload, kPass),
                                               kPass, SecureDefaults::standard());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.text);
        EXPECT_TRUE(d.boolForKey("zone"));
    }
}

// The value another installation would store: encrypted with its own secret.
QByteArray foreignStoredForm(const QVariant& value) {
    UserDefaults elsewhere(test::home() + "/elsewhere.plist");
    SecureDefaults store(elsewhere);
    store.setSecret(makeApplicationSecret());
    EXPECT_TRUE(store.setObject("k", value));
    return elsewhere.dataForKey("k");
}

TEST_F(Imports, EncryptedPreferencesArriveThroughTheEncryptedStore) {
    SecureDefaults& secure = SecureDefaults::standard();
    UserDefaults& plain = UserDefaults::standard();
    ASSERT_TRUE(secure.setBool("alwaysAskForConnection", false));
    ASSERT_TRUE(secure.setString("bitly_accesstoken", "old-token"));
    ASSERT_TRUE(secure.setBool("notifications", true));
    ASSERT_TRUE(secure.setString("rebrandly_apiKey", "rebrandly-token"));

    // This installation's export carries its encrypted settings in their stored form.
    Dict data = syncedsettings::syncedSettings();
    ASSERT_EQ(data.value("rebrandly_apiKey").typeId(), QMetaType::QByteArray);
    ASSERT_TRUE(secure.setString("rebrandly_apiKey", "changed since the export"));
    data.insert("alwaysAskForConnection", true);              // a plain value of its kind
    data.insert("bitly_accesstoken", "bitly-token-imported"); // a plain value of its kind
    data.insert("notifications", foreignStoredForm(false));   // another installation's
    const QString path = test::writeExport("enc.svpref", {{"version", 1}, {"data", data}}, kPass);

    auto report = PreferencesImport::importFile(path, kPass, secure);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    EXPECT_TRUE(report->written.contains("alwaysAskForConnection"));
    EXPECT_TRUE(report->written.contains("bitly_accesstoken"));
    EXPECT_TRUE(report->written.contains("rebrandly_apiKey"));
    EXPECT_TRUE(report->refused.contains("notifications")) << "it took no effect";
    EXPECT_FALSE(report->written.contains("notifications"));

    EXPECT_TRUE(secure.boolForKey("alwaysAskForConnection"));
    EXPECT_TRUE(secure.object("alwaysAskForConnection").isValid()) << "it can be decrypted";
    EXPECT_EQ(secure.stringForKey("bitly_accesstoken"), "bitly-token-imported");
    EXPECT_EQ(secure.stringForKey("rebrandly_apiKey"), "rebrandly-token");
    EXPECT_TRUE(secure.boolForKey("notifications")) << "the readable value stays";
    ASSERT_TRUE(plain.synchronize());
    const QByteArray file = test::readFile(plain.filePath());
    for (const char* token : {"bitly-token-imported", "old-token", "rebrandly-token"})
        EXPECT_FALSE(file.contains(token)) << token << " stands in the plain settings file";

    // Every encrypted travelling setting lands encrypted, none in the plain store.
    Dict all;
    for (const QString& key : syncedsettings::encryptedSyncedSettingsKeys()) {
        EXPECT_TRUE(syncedsettings::syncedSettingsKeys().contains(key)) << key.toStdString();
        secure.remove(key);
        all.insert(key, "plain-" + key);
    }
    report = PreferencesImport::importFile(
        test::writeExport("all.svpref", {{"version", 1}, {"data", all}}, kPass), kPass, secure);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->refused.isEmpty()) << report->refused.join(", ").toStdString();
    for (const QString& key : syncedsettings::encryptedSyncedSettingsKeys())
        EXPECT_EQ(secure.stringForKey(key), "plain-" + key) << key.toStdString();
    EXPECT_FALSE(test::readFile(plain.filePath()).contains("plain-"));
    for (const QString& key : syncedsettings::encryptedSyncedSettingsKeys())
        secure.remove(key); // text where switches belong must not reach later tests
}

TEST_F(Imports, OpenedFilesAreImportedOrUploadedAsTheUserChooses) {
    addConnection(QStringLiteral("sftp"));
    const QString conn = test::writeExport("o.svconn", {{"type", "ftp"}, {"version", 2}}, kPass);
    const QString a = file("a.png"), b = file("b.png");
    const QString capitals = file("P.SVPREF");
    UserDefaults::standard().setBool("zipMultipleFiles", false);
    struct Case {
        const char* name;
        QStringList paths;
        int answer;
        QStringList alerts;
        int uploads;
    };
    const Case cases[] = {
        {"Upload", {conn, a, b}, 1, {"openFiles.svconn"}, 3},
        {"Import", {conn, a, b}, 0, {"openFiles.svconn", "import.connection.passphrase"}, 0},
        {"Cancel", {a, conn, b}, 2, {"openFiles.svconn"}, 0},
        {"an extension in capitals", {capitals}, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        m_scripted->shown.clear();
        m_scripted->answers = {{c.answer, ""}, {1, ""}};
        OpenedFiles::applicationOpenFiles(c.paths);
        test::waitUntil([&] {
            return int(m_calls.size()) >= c.uploads && m_scripted->shown.size() >= c.alerts.size();
        });
        settle();
        EXPECT_EQ(m_scripted->ids(), c.alerts);
        EXPECT_EQ(int(m_calls.size()), c.uploads);
    }

    // With zipping on, several files become one archive, a single file stays as it is.
    UserDefaults::standard().setBool("zipMultipleFiles", true);
    m_calls.clear();
    OpenedFiles::applicationOpenFiles({a});
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    EXPECT_TRUE(m_calls[0].context.givenPath.endsWith(".png"));
    m_calls.clear();
    OpenedFiles::applicationOpenFiles({a, b});
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    settle();
    EXPECT_EQ(m_calls.size(), 1u);
    EXPECT_TRUE(m_calls[0].context.givenPath.endsWith(".zip"))
        << m_calls[0].context.givenPath.toStdString();
    EXPECT_TRUE(QFile::exists(a) && QFile::exists(b));
    UserDefaults::standard().remove("zipMultipleFiles");
}

} // namespace
