// The pages described by data: the field rules as tables; the SSH pages' path, URL, name and key
// files (pending before the first save, straight into the record after it, cleared for good);
// FTP's switches; what each S3-compatible page writes, requires and fixes, and its region rows;
// the Azure, Rackspace and B2 records; a stored record shown again.

#include "connections/pages/FieldRules.h"
#include "connections/pages/WizardApiKeyViewController.h"
#include "connections/pages/WizardFTPViewController.h"
#include "connections/pages/WizardObjectStoreViewController.h"
#include "connections/pages/WizardS3CompatibleViewController.h"
#include "connections/pages/WizardSshViewController.h"
#include "connections/pages/WizardiCloudController.h"
#include "connections/wizard/WizardPageFactory.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/FilePanel.h"
#include "platform/NotificationNames.h"
#include "platform/UbiquityContainer.h"
#include "platform/UserDefaults.h"
#include "transports/s3family/S3FamilyType.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

class FormPages : public ConnectionTestFixture {
protected:
    void TearDown() override {
        FilePanel::setShared(nullptr);
        ConnectionTestFixture::TearDown();
    }
    static std::unique_ptr<WizardFormViewController> page(const QString& id) {
        auto* made = qobject_cast<WizardFormViewController*>(WizardPageFactory::create(id));
        EXPECT_TRUE(made) << id.toStdString();
        return std::unique_ptr<WizardFormViewController>(made);
    }
    static void fill(WizardFormViewController& p, const QVariantMap& values) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ASSERT_TRUE(p.setField(it.key(), it.value())) << it.key().toStdString();
    }
    void choose(WizardFormViewController& p, const QString& field, const QString& path) {
        FilePanel::setShared(std::make_shared<FixedFilePanel>(path));
        p.chooseFile(field);
    }
    Dict edit(const QString& type, const Dict& fields, const QString& secret = {}) {
        const QString key = addConnection(type, fields, secret);
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        record.insert(QStringLiteral("key"), key);
        return record;
    }
    QString lastAlert() const { return m_alerts->titles.value(m_alerts->titles.size() - 1); }
};

TEST(FieldRules, NormaliseWhatTheUserTyped) {
    const struct {
        QString in, tilde, slash, http, alias;
    } cases[] = {
        {"", "", "/", "", ""},
        {"~/files", "/home/bob/files", "~/files/", "http://~/files", "https://~/files"},
        {"/srv/files/", "/srv/files/", "/srv/files/", "http:///srv/files/", "https:///srv/files/"},
        {"a~b~", "a/home/bobb/home/bob", "a~b~/", "http://a~b~", "https://a~b~"},
        {"http://x.example", "http://x.example", "http://x.example/", "http://x.example",
         "http://x.example"},
        {"https://cdn.example", "https://cdn.example", "https://cdn.example/",
         "https://cdn.example", "https://cdn.example"},
        {"cdn.example", "cdn.example", "cdn.example/", "http://cdn.example", "https://cdn.example"},
        // Only the exact lower-case prefixes count as a scheme.
        {"HTTPS://up.example", "HTTPS://up.example", "HTTPS://up.example/",
         "http://HTTPS://up.example", "https://HTTPS://up.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(fieldrules::expandTilde(c.in, QStringLiteral("bob")), c.tilde);
        EXPECT_EQ(fieldrules::withTrailingSlash(c.in), c.slash);
        EXPECT_EQ(fieldrules::withHttpScheme(c.in), c.http);
        EXPECT_EQ(fieldrules::aliasAsUrl(c.in), c.alias);
    }
}

TEST(FieldRules, TrimsAndJsonObjects) {
    const struct {
        QString in, trimmed, noBreaks;
    } trims[] = {
        {"", "", ""},
        {" a b ", "a b", " a b "},
        {"\r\npw \n", "pw", "pw "},
        {"\t x\n\n", "x", "\t x"},
        {"a\nb", "a\nb", "a\nb"},
    };
    for (const auto& c : trims) {
        EXPECT_EQ(fieldrules::trimmed(c.in), c.trimmed) << c.in.toStdString();
        EXPECT_EQ(fieldrules::withoutEndLineBreaks(c.in), c.noBreaks) << c.in.toStdString();
    }
    const struct {
        const char* text;
        bool object;
    } json[] = {
        {"{}", true},    {"{\"a\": \"b\"}", true}, {" {\"a\": 1} ", true}, {"[1]", false},
        {"1", false},    {"\"x\"", false},         {"{\"a\":", false},     {"", false},
        {"null", false},
    };
    for (const auto& c : json)
        EXPECT_EQ(fieldrules::isJsonObject(QString::fromUtf8(c.text)), c.object) << c.text;
}

TEST(FieldRules, KDriveIdsFromLinksAndPlainIds) {
    const struct {
        const char* typed;
        const char* id;
        qint64 number;
    } cases[] = {
        {"https://kdrive.infomaniak.com/app/drive/123456/files", "123456", 123456},
        {"https://ksuite.infomaniak.com/kdrive/app/drive/42abc/files", "42abc", 42},
        {"http://kdrive.example/app/drive/files", "http://kdrive.example/app/drive/files", 0},
        {"https://kdrive.example/0/007/x", "007", 7},
        {"my.ksuite/9", "9", 9},
        {"abc", "abc", 0}, // a plain id stays, whatever it is
        {"123456", "123456", 123456},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString id = fieldrules::kDriveId(QString::fromLatin1(c.typed));
        EXPECT_EQ(id, QLatin1String(c.id));
        EXPECT_EQ(fieldrules::leadingNumber(id), c.number);
    }
    EXPECT_EQ(fieldrules::leadingNumber(QStringLiteral("99999999999999999999999")),
              Q_INT64_C(999999999999999999));
}

TEST_F(FormPages, SshPagesNormalisePathAndUrlAndNameTheRecordAfterUserAndHost) {
    const struct {
        const char* id;
        const char* path;
        const char* url;
        const char* storedPath;
        const char* shownPath;
        const char* storedUrl;
        const char* method;
        const char* account;
    } cases[] = {
        {"WizardSCP", "~/files", "x.example/f", "/home/bob/files", "/home/bob/files",
         "http://x.example/f", "scp", "scp"},
        {"WizardSCPNew", "~/files", "https://x.example", "/home/bob/files", "/home/bob/files",
         "https://x.example", "scp-new", "scp"},
        {"WizardSFTP", "~/files", "http://x.example", "/home/bob/files/", "/home/bob/files/",
         "http://x.example", "sftp", "sftp"},
        // Without a tilde the appended "/" is stored but not shown.
        {"WizardSFTP", "/srv/files", "x.example", "/srv/files/", "/srv/files", "http://x.example",
         "sftp", "sftp"},
        {"WizardSCPNew", "/srv/files", "x.example", "/srv/files", "/srv/files", "http://x.example",
         "scp-new", "scp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.path);
        auto p = page(QString::fromLatin1(c.id));
        fill(*p, {{"hostname", "host.example:2222"},
                  {"username", "bob"},
                  {"password", "pw"},
                  {"path", c.path},
                  {"url", c.url}});
        ASSERT_TRUE(p->validateInput());
        p->save();
        const Dict& r = p->connection();
        EXPECT_EQ(dict::getString(r, "savePath"), QLatin1String(c.storedPath));
        EXPECT_EQ(p->field("path").toString(), QLatin1String(c.shownPath));
        EXPECT_EQ(dict::getString(r, "url"), QLatin1String(c.storedUrl));
        EXPECT_EQ(p->field("url").toString(), QLatin1String(c.storedUrl));
        EXPECT_EQ(dict::getString(r, "hostname"), QStringLiteral("host.example:2222"));
        EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("bob@host.example:2222"));
        EXPECT_EQ(dict::getString(r, "uploadMethod"), QLatin1String(c.method));
        EXPECT_FALSE(r.contains("privateKeyBookmarkUrl"));
        EXPECT_FALSE(r.contains("password"));
        const QString key = dict::getString(r, "key");
        EXPECT_EQ(p->stagedSecrets(),
                  (SecretOverlay{{QStringLiteral("connection-%1-%2").arg(key, c.account), "pw"}}));

        // A second save keeps the record's name and key.
        p->setField("username", "carol");
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "name"),
                  QStringLiteral("bob@host.example:2222"));
        EXPECT_EQ(dict::getString(p->connection(), "key"), key);
        EXPECT_EQ(dict::getString(p->connection(), "username"), QStringLiteral("carol"));
    }

    // Any of host, user, path or URL empty: the alert, no record. An empty password passes and
    // stages the item's deletion.
    for (const char* empty : {"hostname", "username", "path", "url", "password"}) {
        SCOPED_TRACE(empty);
        auto p = page("WizardSFTP");
        fill(*p, {{"hostname", "h"},
                  {"username", "u"},
                  {"password", "pw"},
                  {"path", "/p"},
                  {"url", "u.example"}});
        p->setField(empty, QString());
        m_alerts->titles.clear();
        const bool passwordOnly = QLatin1String(empty) == QLatin1String("password");
        EXPECT_EQ(p->validateInput(), passwordOnly);
        QCoreApplication::processEvents(); // the alert's answer, before the next one shows
        if (!passwordOnly) {
            EXPECT_EQ(lastAlert(), QStringLiteral("Required credentials are missing."));
            EXPECT_TRUE(p->connection().isEmpty());
            continue;
        }
        p->save();
        EXPECT_EQ(p->stagedSecrets().size(), 1);
        EXPECT_TRUE(p->stagedSecrets().begin().value().isEmpty());
    }
}

TEST_F(FormPages, KeyFilesWaitForTheFirstSaveGoStraightIntoARecordAndStayCleared) {
    const QVariantMap form{{"hostname", "h"}, {"username", "u"}, {"path", "/p"}, {"url", "x"}};
    // Chosen and cleared before the first test: none stored.
    {
        auto p = page("WizardSFTP");
        fill(*p, form);
        choose(*p, "privateKey", "/keys/id_a");
        EXPECT_EQ(p->fileTitle("privateKey"), QStringLiteral("id_a"));
        p->clearFile("privateKey");
        EXPECT_EQ(p->fileTitle("privateKey"), QStringLiteral("Private Key"));
        p->save();
        EXPECT_FALSE(p->connection().contains("privateKeyBookmarkUrl"));
    }
    // A, a failed test, then B: the record holds B; clearing after a save removes it for good.
    {
        auto p = page("WizardSCPNew");
        fill(*p, form);
        choose(*p, "privateKey", "/keys/id_a");
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "privateKeyBookmarkUrl"), "/keys/id_a");
        choose(*p, "privateKey", "/keys/id_b");
        EXPECT_EQ(dict::getString(p->connection(), "privateKeyBookmarkUrl"), "/keys/id_b");
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "privateKeyBookmarkUrl"), "/keys/id_b");
        // A cancelled panel changes nothing.
        choose(*p, "privateKey", QString());
        EXPECT_EQ(dict::getString(p->connection(), "privateKeyBookmarkUrl"), "/keys/id_b");
        p->clearFile("privateKey");
        p->save();
        EXPECT_FALSE(p->connection().contains("privateKeyBookmarkUrl"));
    }
    // The older SCP page has both keys; the panel starts in ~/.ssh/ with hidden files shown.
    {
        auto p = page("WizardSCP");
        fill(*p, form);
        EXPECT_EQ(p->fileTitles(),
                  (QVariantMap{{"privateKey", "Private Key"}, {"publicKey", "Public Key"}}));
        choose(*p, "privateKey", "/keys/id");
        choose(*p, "publicKey", "/keys/id.pub");
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "privateKeyBookmarkUrl"), "/keys/id");
        EXPECT_EQ(dict::getString(p->connection(), "publicKeyBookmarkUrl"), "/keys/id.pub");
    }
    const QString log = home() + QStringLiteral("/files.jsonl");
    qputenv("SV_FILE_LOG", QFile::encodeName(log));
    FilePanel::setShared(std::make_shared<FixedFilePanel>(QString()));
    page("WizardSFTP")->chooseFile("privateKey");
    qunsetenv("SV_FILE_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    EXPECT_EQ(line.value("title").toString(), QStringLiteral("Select Private Key"));
    EXPECT_EQ(line.value("startFolder").toString(), QDir::homePath() + QStringLiteral("/.ssh/"));
    EXPECT_TRUE(line.value("showHidden").toBool());

    // A stored record shows its key file's name, and "Private Key" for an empty path.
    auto shown = page("WizardSFTP");
    shown->initWithConnection(
        edit("sftp", {{"hostname", "h"}, {"privateKeyBookmarkUrl", "/k/id_x"}}, "stored"));
    EXPECT_EQ(shown->fileTitle("privateKey"), QStringLiteral("id_x"));
    EXPECT_EQ(shown->field("password").toString(), QStringLiteral("stored"));
    EXPECT_EQ(shown->shownFields().value("password").toString(), QStringLiteral("********"));
    auto empty = page("WizardSCP");
    empty->initWithConnection(edit("scp", {{"privateKeyBookmarkUrl", ""}}));
    EXPECT_EQ(empty->fileTitle("privateKey"), QStringLiteral("Private Key"));
    EXPECT_EQ(empty->fileTitle("publicKey"), QStringLiteral("Public Key"));
}

TEST_F(FormPages, FtpStoresItsTextsAsTypedAndThreeExplicitSwitches) {
    auto p = page("WizardFTP");
    fill(*p, {{"server", "ftp.example:2121"}, {"username", "ann"}, {"url", "ftp.example/pub"}});
    ASSERT_TRUE(p->validateInput());
    p->save();
    const Dict& r = p->connection();
    EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("ann@ftp.example:2121"));
    EXPECT_EQ(dict::getString(r, "ftp_server"), QStringLiteral("ftp.example:2121"));
    EXPECT_EQ(dict::getString(r, "ftp_url"), QStringLiteral("ftp.example/pub"));
    ASSERT_TRUE(r.contains("ftp_path"));
    EXPECT_EQ(dict::getString(r, "ftp_path"), QString());
    for (const char* flag : {"ftp_tls", "ftp_passive", "ftp_chunks"}) {
        ASSERT_TRUE(r.contains(flag)) << flag;
        EXPECT_EQ(r.value(flag).typeId(), QMetaType::Bool) << flag;
        EXPECT_FALSE(r.value(flag).toBool()) << flag;
    }
    for (const char* empty : {"server", "username", "url"}) {
        auto missing = page("WizardFTP");
        fill(*missing, {{"server", "s"}, {"username", "u"}, {"url", "x"}});
        missing->setField(empty, QString());
        EXPECT_FALSE(missing->validateInput()) << empty;
    }
    // A stored record's switches show; a missing keyring item leaves the password empty.
    auto shown = page("WizardFTP");
    shown->initWithConnection(
        edit("ftp", {{"ftp_server", "s"}, {"ftp_tls", true}, {"ftp_chunks", true}}));
    EXPECT_TRUE(shown->field("tls").toBool());
    EXPECT_FALSE(shown->field("passive").toBool());
    EXPECT_TRUE(shown->field("chunks").toBool());
    EXPECT_EQ(shown->field("password").toString(), QString());
    // The form refuses a value of the wrong kind or a field it does not have.
    EXPECT_FALSE(shown->setField("tls", "yes"));
    EXPECT_FALSE(shown->setField("server", true));
    EXPECT_FALSE(shown->setField("colour", "red"));
}

TEST_F(FormPages, EachS3CompatiblePageWritesItsOwnKeysAndFixesItsOwnValues) {
    const QVariantMap all{{"server", "127.0.0.1:9000"},
                          {"region", "eu-1"},
                          {"bucket", "b/f"},
                          {"accessKey", "AK"},
                          {"secretKey", "SK"},
                          {"alias", "a.example"},
                          {"ssl", false},
                          {"v2", true},
                          {"pathStyle", true},
                          {"acl", true},
                          {"multipart", true},
                          {"presigned", true}};
    const struct {
        const char* id;
        const char* method;
        QStringList written; // beyond the five common fields and bucket, access key, alias
        std::optional<bool> ssl;
    } cases[] = {
        {"WizardCustomS3",
         "customs3",
         {"customs3_server", "customs3_region", "s3_v2", "s3_pathStyle", "s3_acl", "s3_multipart",
          "s3_presigned", "s3_ssl"},
         false},
        {"WizardMinio",
         "minio",
         {"customs3_server", "customs3_region", "s3_multipart", "s3_ssl"},
         false},
        {"WizardAlibaba", "alibaba", {"customs3_server", "s3_ssl"}, true},
        {"WizardIDrive", "idrivee2", {"customs3_server", "s3_ssl"}, true},
        {"WizardFilebase", "filebase", {}, std::nullopt},
        {"WizardMega", "mega", {"customs3_server", "s3_ssl"}, true},
        {"WizardScaleway", "scaleway", {"customs3_server", "s3_ssl"}, false},
        {"WizardHetzner", "hetzner", {"customs3_server", "s3_ssl"}, true},
        {"WizardLinode", "linode", {"customs3_server", "s3_ssl"}, false},
        {"WizardContabo", "contabo", {"s3_region", "s3_ssl"}, true},
        {"WizardSpaces", "spaces", {"s3_region", "s3_ssl"}, true},
    };
    ASSERT_EQ(s3CompatiblePageIdentifiers().size(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = page(QString::fromLatin1(c.id));
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (p->descriptor().field(it.key()) &&
                p->descriptor().field(it.key())->kind != PageField::Kind::Choice)
                p->setField(it.key(), it.value());
        ASSERT_TRUE(p->validateInput());
        p->save();
        const Dict& r = p->connection();
        QStringList keys = r.keys();
        for (const char* common : {"name", "created", "key", "uploadMethod", "sortIndex",
                                   "s3_bucket", "s3_access_key", "s3_alias"})
            EXPECT_TRUE(keys.removeOne(QLatin1String(common))) << common;
        QStringList expected = c.written;
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("b/f"));
        EXPECT_EQ(dict::getString(r, "uploadMethod"), QLatin1String(c.method));
        if (c.ssl) {
            EXPECT_EQ(dict::getBool(r, "s3_ssl"), *c.ssl);
        }
        const QString key = dict::getString(r, "key");
        EXPECT_EQ(p->stagedSecrets(),
                  (SecretOverlay{{QStringLiteral("connection-%1-s3").arg(key), "SK"}}));
        if (p->descriptor().field("region") &&
            p->descriptor().field("region")->kind == PageField::Kind::Choice) {
            // No row chosen: the first row's host.
            const QString host = p->descriptor().field("region")->rows.first().value;
            EXPECT_EQ(dict::getString(r, keys.first()), host);
        }
    }
}

TEST_F(FormPages, TheS3CompatiblePagesRequireTheirFieldsInOrderAndStoreTheAliasTheirWay) {
    const struct {
        const char* id;
        QStringList required;
    } required[] = {
        {"WizardCustomS3", {"accessKey", "secretKey", "bucket", "server"}},
        {"WizardFilebase", {"accessKey", "secretKey", "bucket"}},
        {"WizardIDrive", {"accessKey", "secretKey", "bucket", "alias", "server"}},
        {"WizardMega", {"accessKey", "secretKey", "alias", "bucket"}},
        {"WizardSpaces", {"accessKey", "secretKey", "alias", "bucket"}},
        {"WizardContabo", {"accessKey", "secretKey", "bucket"}},
    };
    for (const auto& c : required) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(page(QString::fromLatin1(c.id))->descriptor().required, c.required);
        auto p = page(QString::fromLatin1(c.id));
        for (const QString& f : c.required)
            p->setField(f, QStringLiteral("x"));
        EXPECT_TRUE(p->validateInput());
        p->setField(c.required.last(), QString());
        EXPECT_FALSE(p->validateInput());
    }

    const struct {
        const char* id;
        const char* typed;
        const char* stored;
    } aliases[] = {
        {"WizardContabo", "", ""}, // not "https://", which would break every link
        {"WizardContabo", "cdn.example", "https://cdn.example"},
        {"WizardSpaces", "cdn.example", "https://cdn.example"},
        {"WizardSpaces", "http://cdn.example", "http://cdn.example"},
        {"WizardSpaces", "https://cdn.example/x", "https://cdn.example/x"},
        {"WizardScaleway", "cdn.example", "cdn.example"},
        {"WizardMega", "12345abc", "12345abc"},
    };
    for (const auto& c : aliases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.typed);
        auto p = page(QString::fromLatin1(c.id));
        fill(*p, {{"bucket", "b"}, {"accessKey", "AK"}, {"secretKey", "SK"}, {"alias", c.typed}});
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "s3_alias"), QLatin1String(c.stored));
    }
}

TEST_F(FormPages, RegionRowsComeFromTheFamilysTableAndAStoredHostFindsItsRow) {
    const struct {
        const char* id;
        QStringList names;
        QStringList codes;
    } cases[] = {
        {"WizardMega",
         {"Amsterdam", "Luxemburg", "Montreal", "Vancouver"},
         {"eu-central-1", "eu-central-2", "ca-central-1", "ca-west-1"}},
        {"WizardScaleway", {"Paris", "Amsterdam", "Warsaw"}, {"fr-par", "nl-ams", "pl-waw"}},
        {"WizardHetzner", {"Falkenstein"}, {"fsn1"}},
        {"WizardLinode",
         {"Frankfurt, Germany", "Atlanta, GA, USA", "Newark, NJ, USA", "Singapore"},
         {"eu-central-1", "us-southeast-1", "us-east-1", "ap-south-1"}},
        {"WizardContabo",
         {"European Union", "Singapore", "United States"},
         {"eu2", "sin1", "usc1"}},
        {"WizardSpaces",
         {"New York (NYC3)", "San Francisco (SFO2)", "San Francisco (SFO3)", "Toronto (TOR1)",
          "London (LON1)", "Amsterdam (AMS3)", "Frankfurt (FRA1)", "Singapore (SGP1)",
          "Bangalore (BLR1)", "Sydney (SYD1)"},
         {"nyc3", "sfo2", "sfo3", "tor1", "lon1", "ams3", "fra1", "sgp1", "blr1", "syd1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = page(QString::fromLatin1(c.id));
        const QList<PageChoiceRow>& rows = p->descriptor().field("region")->rows;
        ASSERT_EQ(rows.size(), c.names.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, c.names[i]);
            EXPECT_TRUE(rows[i].value.contains(c.codes[i])) << rows[i].value.toStdString();
        }
        const S3FamilyType* type = S3FamilyTypes::find(p->uploadMethod());
        ASSERT_TRUE(type);
        EXPECT_EQ(type->regions.size(), rows.size()) << "the transport reads the same rows";
    }
    // Scaleway signs with characters 4 to 9 of its host.
    for (const PageChoiceRow& row : page("WizardScaleway")->descriptor().field("region")->rows)
        EXPECT_TRUE(QStringList({"fr-par", "nl-ams", "pl-waw"}).contains(row.value.mid(3, 6)))
            << row.value.toStdString();

    // Linode row 3 shows "Newark"; an unknown host shows nothing and saves row 1.
    const QList<PageChoiceRow> linode = page("WizardLinode")->descriptor().field("region")->rows;
    auto p = page("WizardLinode");
    p->initWithConnection(edit(
        "linode", {{"customs3_server", linode[2].value}, {"s3_ssl", true}, {"s3_bucket", "b"}}));
    EXPECT_EQ(p->field("region").toInt(), 2);
    EXPECT_TRUE(p->field("ssl").toBool());
    auto unknown = page("WizardLinode");
    unknown->initWithConnection(edit("linode", {{"customs3_server", "elsewhere.example"}}));
    EXPECT_EQ(unknown->field("region").toInt(), -1);
    unknown->save();
    EXPECT_EQ(dict::getString(unknown->connection(), "customs3_server"), linode[0].value);
    // A row by name or by its host, as svtool's forms give it.
    EXPECT_TRUE(unknown->setField("region", "Singapore"));
    EXPECT_EQ(unknown->field("region").toInt(), 3);
    EXPECT_TRUE(unknown->setField("region", linode[1].value));
    EXPECT_EQ(unknown->field("region").toInt(), 1);
    EXPECT_FALSE(unknown->setField("region", 4));
    EXPECT_FALSE(unknown->setField("region", "Mars"));
}

TEST_F(FormPages, AzureRackspaceAndB2RecordsAndTheirDefaults) {
    auto azure = page("WizardAzure");
    fill(*azure,
         {{"storageAccount", "https://acct"}, {"sasToken", "sv=1&sig=x"}, {"container", "shots"}});
    ASSERT_TRUE(azure->validateInput());
    azure->save();
    Dict r = azure->connection();
    EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("shots"));
    ASSERT_TRUE(r.contains("azure_domain"));
    EXPECT_EQ(dict::getString(r, "azure_domain"), QString());
    EXPECT_FALSE(dict::getBool(r, "azure_ssl"));
    EXPECT_EQ(azure->stagedSecrets().keys(),
              QStringList{"connection-" + dict::getString(r, "key") + "-azure"});

    auto rackspace = page("WizardRackspace");
    fill(*rackspace, {{"container", "c"}, {"username", "u"}, {"apiKey", "k"}});
    rackspace->save();
    EXPECT_EQ(dict::getString(rackspace->connection(), "rackspace_region"), QStringLiteral("uk"));
    auto other = page("WizardRackspace");
    other->initWithConnection(edit("rackspace", {{"rackspace_region", "de"}}));
    EXPECT_EQ(other->field("region").toInt(), -1);
    other->save();
    EXPECT_EQ(dict::getString(other->connection(), "rackspace_region"), QStringLiteral("uk"));
    auto us = page("WizardRackspace");
    us->initWithConnection(edit("rackspace", {{"rackspace_region", "us"}}));
    EXPECT_EQ(us->field("region").toInt(), 1);

    // B2 is named after its bucket name, whatever was filled first; required in order.
    auto b2 = page("WizardB2");
    EXPECT_EQ(b2->descriptor().required,
              (QStringList{"appKey", "accountId", "bucketName", "bucketId"}));
    fill(*b2, {{"accountId", "acc"},
               {"appKey", "key"},
               {"bucketName", "pics"},
               {"bucketId", "id1"},
               {"strip", true}});
    b2->save();
    EXPECT_EQ(dict::getString(b2->connection(), "name"), QStringLiteral("pics"));
    EXPECT_TRUE(dict::getBool(b2->connection(), "b2_strip"));
    // Editing keeps the five common fields.
    const Dict stored = edit("b2", {{"b2_bucketName", "old"}}, "k0");
    auto edited = page("WizardB2");
    edited->initWithConnection(stored);
    edited->setField("bucketName", "renamed");
    edited->save();
    for (const char* common : {"name", "created", "key", "uploadMethod", "sortIndex"})
        EXPECT_EQ(edited->connection().value(common), stored.value(common)) << common;
    EXPECT_EQ(edited->field("appKey").toString(), QStringLiteral("k0"));
}

TEST_F(FormPages, GoogleCloudNeedsBucketAndKeyFileAndKeepsTheStoredKey) {
    auto p = page("WizardGoogleCloud");
    p->setField("bucket", "pics");
    EXPECT_EQ(p->fileTitle("privateKey"), QStringLiteral("JSON Private Key"));
    EXPECT_FALSE(p->validateInput()) << "no key file yet";
    QCoreApplication::processEvents();
    const QString log = home() + QStringLiteral("/gcs-files.jsonl");
    qputenv("SV_FILE_LOG", QFile::encodeName(log));
    choose(*p, "privateKey", "/keys/service.json");
    qunsetenv("SV_FILE_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    EXPECT_EQ(line.value("title").toString(), QStringLiteral("Select JSON Private Key"));
    EXPECT_EQ(line.value("startFolder").toString(), QDir::homePath());
    ASSERT_TRUE(p->validateInput());
    p->save();
    const Dict& r = p->connection();
    EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("pics"));
    EXPECT_EQ(dict::getString(r, "bucketName"), QStringLiteral("pics"));
    EXPECT_EQ(dict::getString(r, "privateKeyBookmarkUrl"), QStringLiteral("/keys/service.json"));
    ASSERT_TRUE(r.contains("alias"));
    EXPECT_TRUE(p->stagedSecrets().isEmpty());

    // An edited record keeps its key file through a save and validates with it; removing it
    // makes the page ask for one again.
    auto edited = page("WizardGoogleCloud");
    edited->initWithConnection(
        edit("googlecloud", {{"bucketName", "b"}, {"privateKeyBookmarkUrl", "/k/a.json"}}));
    EXPECT_EQ(edited->fileTitle("privateKey"), QStringLiteral("a.json"));
    ASSERT_TRUE(edited->validateInput());
    edited->save();
    EXPECT_EQ(dict::getString(edited->connection(), "privateKeyBookmarkUrl"), "/k/a.json");
    edited->clearFile("privateKey");
    EXPECT_FALSE(edited->validateInput());
    QCoreApplication::processEvents();
}

TEST_F(FormPages, BunnyStoresTheRegionCodeAndTheEmptyCodeForFrankfurtOrNoChoice) {
    auto p = page("WizardBunny");
    const QList<PageChoiceRow>& rows = p->descriptor().field("region")->rows;
    QStringList codes;
    for (const PageChoiceRow& row : rows)
        codes << row.value;
    EXPECT_EQ(codes, (QStringList{"", "UK", "NY", "LA", "SG", "SE", "BR", "SA", "SYD"}));
    EXPECT_EQ(rows.last().name, QStringLiteral("Sydney, SYD"));
    fill(*p,
         {{"storageZoneName", "uploads-1"}, {"accessKey", "pw"}, {"pullZoneHost", "z.b-cdn.net"}});
    p->save();
    EXPECT_EQ(dict::getString(p->connection(), "name"), QStringLiteral("uploads-1"));
    ASSERT_TRUE(p->connection().contains("region"));
    EXPECT_EQ(dict::getString(p->connection(), "region"), QString());
    const struct {
        const char* stored;
        int row;
        const char* saved;
    } cases[] = {{"SYD", 8, "SYD"}, {"", -1, ""}, {"XX", -1, ""}, {"UK", 1, "UK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto shown = page("WizardBunny");
        shown->initWithConnection(edit("bunny", {{"storageZoneName", "z"}, {"region", c.stored}}));
        EXPECT_EQ(shown->field("region").toInt(), c.row);
        shown->save();
        EXPECT_EQ(dict::getString(shown->connection(), "region"), QLatin1String(c.saved));
    }
    auto missing = page("WizardBunny");
    fill(*missing, {{"storageZoneName", "z"}, {"accessKey", "pw"}});
    EXPECT_FALSE(missing->validateInput()) << "the pull zone host is required";
    QCoreApplication::processEvents();
}

TEST_F(FormPages, TheApiPageChecksInOrderTrimsWhatItStoresAndWritesAllThirteenKeys) {
    const QVariantMap good{{"requestUrl", "https://up.example/u  \n"},
                           {"requestFormField", "file"},
                           {"responseUrl", " %url% "},
                           {"requestBody", "{\"a\": \"b\"}"},
                           {"basicUsername", " ann\n"},
                           {"basicPassword", " pass word \r\n"}};
    const struct {
        const char* name;
        QVariantMap change;
        const char* alert; // nullptr: valid
    } cases[] = {
        {"valid", {}, nullptr},
        {"leading blank",
         {{"requestUrl", " https://up.example"}},
         "Request URL must have http:// or https:// prefix."},
        {"no scheme",
         {{"requestUrl", "up.example"}},
         "Request URL must have http:// or https:// prefix."},
        {"upper-case scheme",
         {{"requestUrl", "HTTPS://up.example"}},
         "Request URL must have http:// or https:// prefix."},
        {"empty template", {{"responseUrl", ""}}, "Required credentials are missing."},
        {"empty url", {{"requestUrl", ""}}, "Required credentials are missing."},
        {"disabled form field still required",
         {{"requestContentType", "application/octet-stream"}, {"requestFormField", ""}},
         "Required credentials are missing."},
        {"array body", {{"requestBody", "[1]"}}, "Invalid JSON for Body"},
        {"number body", {{"requestBody", "1"}}, "Invalid JSON for Body"},
        {"bad delete body", {{"deleteBody", "{"}}, "Invalid JSON for Delete Body"},
        {"bad header", {{"requestHeader", "[]"}}, "Invalid JSON for Header"},
        // The body is checked before the delete body and the header.
        {"all bad",
         {{"requestBody", "x"}, {"deleteBody", "x"}, {"requestHeader", "x"}},
         "Invalid JSON for Body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = page("WizardAPI");
        fill(*p, good);
        fill(*p, c.change);
        m_alerts->titles.clear();
        EXPECT_EQ(p->validateInput(), c.alert == nullptr);
        QCoreApplication::processEvents();
        if (c.alert) {
            EXPECT_EQ(m_alerts->titles, QStringList{QString::fromUtf8(c.alert)});
            EXPECT_TRUE(p->connection().isEmpty());
        }
    }

    auto p = page("WizardAPI");
    EXPECT_TRUE(p->fieldEnabled("requestFormField"));
    fill(*p, good);
    p->setField("requestContentType", "application/octet-stream");
    EXPECT_FALSE(p->fieldEnabled("requestFormField"));
    p->setField("requestContentType", "Multipart/Form-Data");
    EXPECT_TRUE(p->fieldEnabled("requestFormField"));
    p->save();
    const Dict& r = p->connection();
    QStringList keys = r.keys();
    for (const char* common : {"name", "created", "key", "uploadMethod", "sortIndex"})
        keys.removeOne(QLatin1String(common));
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"basicUsername", "deleteBody", "deleteMethod", "deleteUrl", "fileTypes",
                           "requestBody", "requestContentType", "requestFormField", "requestHeader",
                           "requestMethod", "requestUrl", "responseContentType", "responseUrl"}));
    EXPECT_EQ(dict::getString(r, "name"), QStringLiteral("https://up.example/u"));
    EXPECT_EQ(dict::getString(r, "requestUrl"), QStringLiteral("https://up.example/u"));
    EXPECT_EQ(dict::getString(r, "responseUrl"), QStringLiteral("%url%"));
    EXPECT_EQ(dict::getString(r, "basicUsername"), QStringLiteral(" ann"));
    EXPECT_EQ(dict::getString(r, "requestMethod"), QStringLiteral("POST"));
    EXPECT_EQ(dict::getString(r, "deleteMethod"), QStringLiteral("DELETE"));
    EXPECT_EQ(dict::getString(r, "fileTypes"), QStringLiteral("All Files"));
    const QString key = dict::getString(r, "key");
    EXPECT_EQ(p->stagedSecrets(),
              (SecretOverlay{{"connection-" + key + "-customapi", " pass word "}}));

    // A stored record without the boxes' values shows their defaults.
    auto shown = page("WizardAPI");
    shown->initWithConnection(edit("api", {{"requestUrl", "https://x"}, {"requestMethod", ""}}));
    EXPECT_EQ(shown->field("requestMethod").toString(), QStringLiteral("POST"));
    EXPECT_EQ(shown->field("requestContentType").toString(), QStringLiteral("multipart/form-data"));
    EXPECT_EQ(shown->field("responseContentType").toString(), QStringLiteral("JSON"));
    EXPECT_EQ(shown->field("deleteMethod").toString(), QStringLiteral("DELETE"));
    EXPECT_EQ(shown->field("fileTypes").toString(), QStringLiteral("All Files"));
    EXPECT_EQ(shown->backButtonTitle(), QStringLiteral("Custom API"));
}

TEST_F(FormPages, ApiKeyPagesNameTheirRecordsAndKDriveReadsItsDriveIdOutOfALink) {
    const struct {
        const char* id;
        const char* method;
        const char* name;
    } single[] = {{"WizardImgbb", "imgbb", "ImgBB"},
                  {"WizardVgy", "vgy", "vgy.me"},
                  {"WizardLensdump", "lensdump", "Lensdump"},
                  {"WizardHorizon", "horizon", "Horizon"},
                  {"WizardWetransfer", "wetransfer", "WeTransfer"}};
    for (const auto& c : single) {
        SCOPED_TRACE(c.id);
        auto p = page(QString::fromLatin1(c.id));
        EXPECT_FALSE(p->validateInput());
        QCoreApplication::processEvents();
        p->setField("apiKey", " "); // one space passes and is stored unchanged
        ASSERT_TRUE(p->validateInput());
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "name"), QLatin1String(c.name));
        EXPECT_EQ(dict::getString(p->connection(), "uploadMethod"), QLatin1String(c.method));
        const QString key = dict::getString(p->connection(), "key");
        EXPECT_EQ(p->stagedSecrets(),
                  (SecretOverlay{{QStringLiteral("connection-%1-%2").arg(key, c.method), " "}}));
    }
    EXPECT_FALSE(page("WizardWetransfer")->descriptor().websiteUrl.isEmpty());

    const struct {
        const char* name;
        const char* driveId;
        const char* token;
        bool valid;
        const char* storedId;
    } kdrive[] = {
        {"link", "https://kdrive.infomaniak.com/app/drive/123456/files", "t", true, "123456"},
        {"link without a number", "https://kdrive.example/app/files", "t", false, nullptr},
        {"plain id", "abc", "t", true, "abc"},
        {"part with letters", "https://ksuite.example/42abc/x", "t", true, "42abc"},
        {"no token", "123", "", false, nullptr},
        {"no drive id", "", "t", false, nullptr},
    };
    for (const auto& c : kdrive) {
        SCOPED_TRACE(c.name);
        auto p = page("WizardKDrive");
        fill(*p, {{"driveId", c.driveId}, {"apiKey", c.token}});
        EXPECT_EQ(p->validateInput(), c.valid);
        QCoreApplication::processEvents();
        // The folder default stays even when the form is refused.
        EXPECT_EQ(p->field("folderName").toString(), QStringLiteral("/Skyvessel/"));
        if (!c.valid)
            continue;
        p->save();
        EXPECT_EQ(dict::getString(p->connection(), "driveId"), QLatin1String(c.storedId));
        EXPECT_EQ(dict::getString(p->connection(), "folderName"), QStringLiteral("/Skyvessel/"));
        EXPECT_EQ(dict::getString(p->connection(), "name"), QStringLiteral("/Skyvessel/"));
    }

    auto koofr = page("WizardKoofr");
    fill(*koofr, {{"username", "me@example.com"}, {"password", "app pw"}});
    ASSERT_TRUE(koofr->validateInput());
    koofr->save();
    EXPECT_EQ(dict::getString(koofr->connection(), "name"), QStringLiteral("me@example.com"));
    koofr->setField("username", "other@example.com");
    koofr->save();
    EXPECT_EQ(dict::getString(koofr->connection(), "name"), QStringLiteral("me@example.com"));
    EXPECT_EQ(dict::getString(koofr->connection(), "username"),
              QStringLiteral("other@example.com"));
}

TEST_F(FormPages, TheICloudPageSavesAtOnceOnlyWhileTheContainerIsAvailable) {
    UserDefaults::standard().remove(UbiquityContainer::kFolderKey);
    const qsizetype count = VXCoreDataService::sharedInstance().getConnections().size();
    WizardiCloudController missing;
    EXPECT_FALSE(missing.saveEnabled());
    EXPECT_EQ(missing.saveTitle(), QStringLiteral("Choose a folder first"));
    missing.saveAndDismiss();
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), count);
    // Once disabled it stays so for this page, though the folder appears meanwhile.
    const QString folder = home() + QStringLiteral("/container");
    ASSERT_TRUE(QDir().mkpath(folder));
    UserDefaults::standard().setString(UbiquityContainer::kFolderKey, folder);
    missing.updateView();
    EXPECT_FALSE(missing.saveEnabled());
    // ... unless the user chooses the folder on the page.
    FilePanel::setShared(std::make_shared<FixedFilePanel>(folder));
    missing.chooseFolder();
    EXPECT_TRUE(missing.saveEnabled());
    EXPECT_EQ(missing.folder(), folder);

    WizardiCloudController page;
    ASSERT_TRUE(page.saveEnabled());
    EXPECT_EQ(page.saveTitle(), QStringLiteral("Save"));
    int segues = 0;
    const auto observer = NotificationCenter::defaultCenter().addObserver(
        notes::kWizardSegueSuccess, [&](const Notification&) { ++segues; });
    QString stored;
    QObject::connect(&page, &WizardManageConnectionViewController::testSucceeded,
                     [&](const QString& key) { stored = key; });
    page.saveAndDismiss();
    NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(segues, 1);
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(stored);
    EXPECT_EQ(dict::getString(record, "name"), QStringLiteral("iCloud Drive"));
    EXPECT_EQ(dict::getString(record, "uploadMethod"), QStringLiteral("icloud"));
    EXPECT_TRUE(page.stagedSecrets().isEmpty());
    const auto secret = m_keyring->read(kKeyringService, "connection-" + stored + "-icloud");
    EXPECT_TRUE(secret.ok() && !secret.value()) << "no keyring item";

    // Editing hides Save, even with the container there.
    Dict edited = record;
    edited.insert("key", stored);
    WizardiCloudController editing;
    editing.initWithConnection(edited);
    EXPECT_FALSE(editing.saveVisible());
    EXPECT_TRUE(editing.saveEnabled());
    UserDefaults::standard().remove(UbiquityContainer::kFolderKey);
}

} // namespace
