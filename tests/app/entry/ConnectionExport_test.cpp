#include "EntryTestSupport.h"
#include "RecordingAlerts.h"
#include "app/entry/ConnectionImport.h"
#include "app/entry/ExportFile.h"
#include "app/entry/PreferencesExport.h"
#include "app/entry/PreferencesImport.h"
#include "connections/transfer/ConnectionExportPayload.h"
#include "connections/transfer/ConnectionSharing.h"
#include "connections/transfer/ConnectionTransfer.h"
#include "connections/transfer/TransferTexts.h"
#include "platform/FilePanel.h"
#include "platform/SyncFolder.h"
#include "upload/UploadFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;

namespace {

const QString kPass = QStringLiteral("pw");

int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class ConnectionExport : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        VXCoreDataService::sharedInstance().saveConnections({});
        m_scripted = std::make_shared<test::ScriptedAlerts>();
        AlertService::setShared(m_scripted);
        m_reveals = test::home() + "/reveals.log";
        qputenv("SV_REVEAL_LOG", QFile::encodeName(m_reveals));
    }
    QString reveals() {
        QFile f(m_reveals);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString m_reveals;
    void TearDown() override {
        qunsetenv("SV_REVEAL_LOG");
        FilePanel::setShared(nullptr);
        UploadFixture::TearDown();
    }
    ConnectionTransfer transfer() { return ConnectionTransfer(*m_keyring, &exportfile::encode); }
    // Stores the record under its key, with the secret under the account's suffix.
    Dict store(Dict record, const QString& suffix = {}, const QString& secret = {}) {
        auto all = VXCoreDataService::sharedInstance().getConnections();
        all.insert(record.value("key").toString(), record);
        VXCoreDataService::sharedInstance().saveConnections(all);
        if (!secret.isEmpty()) {
            EXPECT_TRUE(m_keyring->write(
                kKeyringService, "connection-" + record.value("key").toString() + "-" + suffix,
                secret));
        }
        return record;
    }
    std::shared_ptr<test::ScriptedAlerts> m_scripted;
};

struct TypeCase {
    const char* name;
    Dict record;
    QString suffix;
    QString secret;
    Dict payload;    // exactly what the file carries
    Dict restored;   // record fields the import writes besides name, created, key, sortIndex
    QString account; // the imported secret's account suffix ("" for none)
};

TEST_F(ConnectionExport, EveryExportableTypeTravelsAndComesBackAsThePartSays) {
    const TypeCase cases[] = {
        {"older scp with an empty type",
         {{"key", "K1"},
          {"name", "a/b"},
          {"uploadMethod", ""},
          {"hostname", "h"},
          {"username", "u"},
          {"savePath", "/p"},
          {"url", "https://h/"}},
         "scp",
         "pw1",
         {{"type", "scp"},
          {"key", "K1"},
          {"name", "a/b"},
          {"version", 2},
          {"hostname", "h"},
          {"username", "u"},
          {"savePath", "/p"},
          {"url", "https://h/"},
          {"password", "pw1"}},
         {{"uploadMethod", "scp"},
          {"hostname", "h"},
          {"username", "u"},
          {"savePath", "/p"},
          {"url", "https://h/"}},
         "scp"},
        {"sftp never carries its key file",
         {{"key", "K2"},
          {"name", "s"},
          {"uploadMethod", "sftp"},
          {"hostname", "h"},
          {"privateKeyBookmarkUrl", "/home/me/.ssh/id_ed25519"}},
         "sftp",
         "pw2",
         {{"type", "sftp"},
          {"key", "K2"},
          {"name", "s"},
          {"version", 2},
          {"hostname", "h"},
          {"password", "pw2"}},
         {{"uploadMethod", "sftp"}, {"hostname", "h"}},
         "sftp"},
        {"ftp without its key",
         {{"key", "K3"},
          {"name", "f"},
          {"uploadMethod", "ftp"},
          {"ftp_server", "srv"},
          {"ftp_tls", true},
          {"ftp_passive", false}},
         "ftp",
         "pw3",
         {{"type", "ftp"},
          {"name", "f"},
          {"version", 2},
          {"ftp_server", "srv"},
          {"ftp_tls", true},
          {"ftp_passive", false},
          {"ftp_password", "pw3"}},
         {{"uploadMethod", "ftp"},
          {"ftp_server", "srv"},
          {"ftp_tls", true},
          {"ftp_passive", false}},
         "ftp"},
        {"nextcloud keeps its own account",
         {{"key", "K4"},
          {"name", "n"},
          {"uploadMethod", "nextcloud"},
          {"webdav_server", "d"},
          {"webdav_folder", "x"}},
         "nextcloud",
         "pw4",
         {{"type", "nextcloud"},
          {"name", "n"},
          {"version", 2},
          {"webdav_server", "d"},
          {"webdav_folder", "x"},
          {"webdav_password", "pw4"}},
         {{"uploadMethod", "nextcloud"}, {"webdav_server", "d"}, {"webdav_folder", "x"}},
         "nextcloud"},
        {"s3 without its flags writes them false",
         {{"key", "K5"},
          {"name", "b"},
          {"uploadMethod", "s3"},
          {"s3_bucket", "bk"},
          {"s3_access_key", "AK"},
          {"s3_region", "eu"},
          {"s3_ssl", true}},
         "s3",
         "SK",
         {{"type", "s3"},
          {"key", "K5"},
          {"name", "b"},
          {"version", 2},
          {"bucket", "bk"},
          {"accessKey", "AK"},
          {"region", "eu"},
          {"useSSL", true},
          {"reducedRedundancy", false},
          {"intelligentTiering", false},
          {"acl", false},
          {"presigned", false},
          {"s3_pathStyle", false},
          {"secretKey", "SK"}},
         {{"uploadMethod", "s3"},
          {"s3_bucket", "bk"},
          {"s3_access_key", "AK"},
          {"s3_region", "eu"},
          {"s3_ssl", true},
          {"s3_reducedRedundancy", false},
          {"s3_intelligentTiering", false},
          {"s3_acl", false},
          {"s3_presigned", false},
          {"s3_pathStyle", false}},
         "s3"},
        {"customs3 without v2",
         {{"key", "K6"},
          {"name", "c"},
          {"uploadMethod", "customs3"},
          {"customs3_server", "s.t"},
          {"customs3_region", "r1"},
          {"s3_acl", true}},
         "s3",
         "SK6",
         {{"type", "customs3"},
          {"key", "K6"},
          {"name", "c"},
          {"version", 2},
          {"customs3_server", "s.t"},
          {"customs3_region", "r1"},
          {"reducedRedundancy", false},
          {"v2", false},
          {"intelligentTiering", false},
          {"acl", true},
          {"presigned", false},
          {"s3_pathStyle", false},
          {"secretKey", "SK6"}},
         {{"uploadMethod", "customs3"},
          {"customs3_server", "s.t"},
          {"customs3_region", "r1"},
          {"s3_reducedRedundancy", false},
          {"s3_v2", false},
          {"s3_intelligentTiering", false},
          {"s3_acl", true},
          {"s3_presigned", false},
          {"s3_pathStyle", false}},
         "s3"},
        {"contabo has no domain",
         {{"key", "K7"},
          {"name", "co"},
          {"uploadMethod", "contabo"},
          {"s3_region", "eu2"},
          {"s3_alias", "cdn"}},
         "s3",
         "SK7",
         {{"type", "contabo"},
          {"key", "K7"},
          {"name", "co"},
          {"version", 2},
          {"region", "eu2"},
          {"secretKey", "SK7"}},
         {{"uploadMethod", "contabo"}, {"s3_region", "eu2"}},
         "s3"},
        {"azure with an empty domain",
         {{"key", "K8"}, {"name", "az"}, {"uploadMethod", "azure"}, {"azure_container", "c"}},
         "azure",
         "sv=1&sig=x",
         {{"type", "azure"},
          {"key", "K8"},
          {"name", "az"},
          {"version", 2},
          {"azure_container", "c"},
          {"azure_domain", ""},
          {"azure_sasToken", "sv=1&sig=x"}},
         {{"uploadMethod", "azure"}, {"azure_container", "c"}, {"azure_domain", ""}},
         "azure"},
        {"bunny without its key",
         {{"key", "K9"},
          {"name", "bu"},
          {"uploadMethod", "bunny"},
          {"storageZoneName", "z"},
          {"region", "de"}},
         "bunny",
         "BK",
         {{"type", "bunny"},
          {"name", "bu"},
          {"version", 2},
          {"storageZoneName", "z"},
          {"region", "de"},
          {"bunny_accessKey", "BK"}},
         {{"uploadMethod", "bunny"}, {"storageZoneName", "z"}, {"region", "de"}},
         "bunny"},
        {"kdrive",
         {{"key", "K10"},
          {"name", "kd"},
          {"uploadMethod", "kdrive"},
          {"driveId", "42"},
          {"folderName", "Skyvessel"}},
         "kdrive",
         "KD",
         {{"type", "kdrive"},
          {"key", "K10"},
          {"name", "kd"},
          {"version", 2},
          {"driveId", "42"},
          {"folderName", "Skyvessel"},
          {"apikey_kdrive", "KD"}},
         {{"uploadMethod", "kdrive"}, {"driveId", "42"}, {"folderName", "Skyvessel"}},
         "kdrive"},
        {"b2 with its alias",
         {{"key", "K11"},
          {"name", "b2"},
          {"uploadMethod", "b2"},
          {"b2_bucketName", "bn"},
          {"b2_alias", "cdn.b2"}},
         "b2",
         "APP",
         {{"type", "b2"},
          {"key", "K11"},
          {"name", "b2"},
          {"version", 2},
          {"b2_bucketName", "bn"},
          {"customDomain", "cdn.b2"},
          {"b2_appId", "APP"}},
         {{"uploadMethod", "b2"}, {"b2_bucketName", "bn"}, {"b2_alias", "cdn.b2"}},
         "b2"},
        {"rackspace",
         {{"key", "K12"},
          {"name", "rs"},
          {"uploadMethod", "rackspace"},
          {"rackspace_container", "ct"},
          {"rackspace_ssl", true}},
         "rackspace",
         "RK",
         {{"type", "rackspace"},
          {"key", "K12"},
          {"name", "rs"},
          {"version", 2},
          {"container", "ct"},
          {"useSSL", true},
          {"apiKey", "RK"}},
         {{"uploadMethod", "rackspace"}, {"rackspace_container", "ct"}, {"rackspace_ssl", true}},
         "rackspace"},
        {"wetransfer with nothing but its token",
         {{"key", "K13"}, {"name", "we"}, {"uploadMethod", "wetransfer"}},
         "wetransfer",
         "TOK",
         {{"type", "wetransfer"},
          {"key", "K13"},
          {"name", "we"},
          {"version", 2},
          {"wetransfer_apitoken", "TOK"}},
         {{"uploadMethod", "wetransfer"}},
         "wetransfer"},
        {"http api keeps plain fields and leaves its shortcut and password",
         {{"key", "K14"},
          {"name", "api"},
          {"uploadMethod", "api"},
          {"requestUrl", "https://x/"},
          {"created", QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)},
          {"shortcutData", QByteArray("\x01\x02")},
          {"showInChooser", true}},
         "customapi",
         "basic",
         {{"type", "api"},
          {"key", "K14"},
          {"name", "api"},
          {"version", 2},
          {"requestUrl", "https://x/"},
          {"showInChooser", true}},
         {{"uploadMethod", "api"}, {"requestUrl", "https://x/"}},
         ""},
        {"without a name or a secret",
         {{"key", "K15"}, {"uploadMethod", "imgbb"}},
         "imgbb",
         "",
         {{"type", "imgbb"}, {"key", "K15"}, {"version", 2}},
         {{"uploadMethod", "imgbb"}},
         ""},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VXCoreDataService::sharedInstance().saveConnections({});
        const Dict record = store(c.record, c.suffix, c.secret);
        const auto payload = connectionexport::payload(record, *m_keyring);
        ASSERT_TRUE(payload);
        EXPECT_EQ(*payload, c.payload);

        const QString path = test::home() + "/files/" + connectionexport::fileNameFor(record);
        QDir().mkpath(test::home() + "/files");
        ASSERT_TRUE(transfer().writeExport(record, kPass, path));
        EXPECT_EQ(modeOf(path), 0600);
        auto read = ConnectionImport::readFile(path, kPass);
        ASSERT_TRUE(read) << read.error().message.toStdString();
        EXPECT_EQ(*read, c.payload);

        const ImportedConnection imported = ConnectionImport::fromExport(*read, "NEW", 7);
        Dict fields = imported.record;
        for (const char* k : {"created", "key", "sortIndex", "name"})
            fields.remove(k);
        EXPECT_EQ(fields, c.restored);
        EXPECT_EQ(imported.record.value("name").toString(),
                  c.record.contains("name") ? c.record.value("name").toString()
                                            : QStringLiteral("Imported connection"));
        if (c.account.isEmpty())
            EXPECT_TRUE(imported.secrets.isEmpty());
        else
            EXPECT_EQ(imported.secrets,
                      (QList<QPair<QString, QString>>{{"connection-NEW-" + c.account, c.secret}}));
    }
}

TEST_F(ConnectionExport, SignInTypesAreRefusedInOrderAndWriteNothing) {
    const char* types[] = {"drive",  "drive2",  "zoho",     "googlecloud", "dropbox", "pcloud",
                           "icloud", "svcloud", "onedrive", "box",         "flickr",  "imgur"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        m_scripted->shown.clear();
        const Dict record =
            store({{"key", QString("R-") + type}, {"name", "x"}, {"uploadMethod", type}});
        const QString path = test::home() + "/files/" + type + ".svconn";
        EXPECT_FALSE(transfer().writeExport(record, kPass, path));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(connectionexport::payload(record, *m_keyring));

        EXPECT_FALSE(transfer().canExportConnection(record));
        ASSERT_TRUE(test::waitUntil([&] { return !m_scripted->shown.isEmpty(); }));
        EXPECT_EQ(m_scripted->shown.first().identifier, "connections.export.refused");
        EXPECT_EQ(m_scripted->shown.first().title, connectionexport::refusal(type)->title);
        EXPECT_TRUE(m_scripted->shown.first().title.endsWith(" connections cannot be exported."));
    }
    EXPECT_EQ(connectionexport::refusal("drive2")->title,
              "Google Drive connections cannot be exported.");
    EXPECT_FALSE(connectionexport::refusal("s3"));
}

// The file read back with openssl and Python's plistlib, not with our own reader.
TEST_F(ConnectionExport, OutsideToolsReadTheFile) {
    const Dict record = store(
        {{"key", "K"}, {"name", "n"}, {"uploadMethod", "s3"}, {"s3_bucket", "b"}}, "s3", "SECRET");
    const QString path = test::home() + "/files/x.svconn";
    QDir().mkpath(test::home() + "/files");
    ASSERT_TRUE(transfer().writeExport(record, kPass, path));
    const QByteArray digest =
        QCryptographicHash::hash(kPass.toUtf8(), QCryptographicHash::Sha384).toHex();
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K", digest.left(64), "-iv",
                              digest.mid(64, 32), "-in", path});
    ASSERT_TRUE(openssl.waitForFinished());
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QByteArray hex = openssl.readAllStandardOutput();
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(QFileInfo(path).size(), (hex.size() / 16 + 1) * 16);

    QProcess python;
    python.start("python3",
                 {"-c", "import plistlib,sys,json\n"
                        "a=plistlib.loads(bytes.fromhex(sys.stdin.read()))\n"
                        "o=a['$objects']\n"
                        "r=o[a['$top']['root'].data]\n"
                        "assert a['$archiver']=='NSKeyedArchiver'\n"
                        "d={o[k.data]:o[v.data] for k,v in zip(r['NS.keys'],r['NS.objects'])}\n"
                        "print(json.dumps(d,sort_keys=True))\n"});
    python.write(hex);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished());
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QVariantMap root =
        QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toMap();
    EXPECT_EQ(root.value("version").toInt(), 2);
    EXPECT_EQ(root.value("type").toString(), "s3");
    EXPECT_EQ(root.value("bucket").toString(), "b");
    EXPECT_EQ(root.value("secretKey").toString(), "SECRET");
    EXPECT_EQ(root.value("acl"), QVariant(false));
}

// The save panel's answer, with the request it was asked.
class AnsweringPanel final : public FilePanel {
public:
    explicit AnsweringPanel(QString answer)
        : m_answer(std::move(answer)) {}
    // The answer "<gone>" is a panel that could not be shown.
    void present(const FilePanelRequest& request, Completion completion) override {
        requests << request;
        if (m_answer.endsWith(QStringLiteral("<gone>")) && request.unavailable)
            return request.unavailable();
        completion(m_answer);
    }
    QList<FilePanelRequest> requests;

private:
    QString m_answer;
};

struct FlowCase {
    const char* name;
    std::deque<test::ScriptedAnswer> answers;
    QString chosen;     // the save panel's answer, relative to the home ("" cancels)
    QStringList alerts; // identifiers in order
    bool written;
};

TEST_F(ConnectionExport, TheRowActionAsksTwiceWritesWhereChosenAndSaysWhere) {
    store({{"key", "F"}, {"name", "my/site"}, {"uploadMethod", "ftp"}, {"ftp_server", "s"}}, "ftp",
          "pw");
    const QString home = test::home();
    QDir().mkpath(home + "/out");
    QDir().mkpath(home + "/ro");
    QFile::setPermissions(home + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::link(home + "/out/target.svconn", home + "/out/dangling.svconn");
    const test::ScriptedAnswer ok{0, "pw"};
    const FlowCase cases[] = {
        {"written",
         {ok, ok},
         "out/mine",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.done"},
         true},
        {"asked again after a mismatch",
         {ok, {0, "other"}, {}, ok, ok},
         "out/again.svconn",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.passphrasesDiffer", "connections.export.passphrase",
          "connections.export.passphraseAgain", "connections.export.done"},
         true},
        {"an empty passphrase is asked again",
         {{0, ""}, {}, ok, ok},
         "out/empty.svconn",
         {"connections.export.passphrase", "connections.export.noPassphrase",
          "connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.done"},
         true},
        {"cancelled", {{1, ""}}, "out/cancel.svconn", {"connections.export.passphrase"}, false},
        {"a dangling link",
         {ok, ok},
         "out/dangling.svconn",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.notWritten"},
         false},
        {"a missing folder",
         {ok, ok},
         "gone/x.svconn",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.notWritten"},
         false},
        {"a read-only folder",
         {ok, ok},
         "ro/x.svconn",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "connections.export.notWritten"},
         false},
    };
    for (const FlowCase& c : cases) {
        // The superuser writes into read-only folders.
        if (::geteuid() == 0 && QString(c.name) == "a read-only folder")
            continue;
        SCOPED_TRACE(c.name);
        m_scripted->shown.clear();
        m_scripted->answers = c.answers;
        const QString chosen = home + "/" + c.chosen;
        const QString path = chosen.endsWith(".svconn") ? chosen : chosen + ".svconn";
        auto panel = std::make_shared<AnsweringPanel>(chosen);
        FilePanel::setShared(panel);
        std::optional<Status> outcome;
        transfer().exportConnections({"F"}, [&](const Status& s) { outcome = s; });
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(m_scripted->ids(), c.alerts);
        EXPECT_EQ(bool(*outcome), c.written);
        EXPECT_EQ(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), c.written);
        for (const FilePanelRequest& r : panel->requests) {
            EXPECT_EQ(r.suggestedName, "my-site.svconn");
            EXPECT_EQ(r.startFolder,
                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        }
        if (c.written) {
            EXPECT_TRUE(m_scripted->shown.last().text.contains(path));
            EXPECT_EQ(m_scripted->shown.last().title, "'my/site' has been exported!");
            EXPECT_TRUE(ConnectionImport::readFile(path, "pw"));
            EXPECT_EQ(modeOf(path), 0600);
            EXPECT_TRUE(reveals().contains(path));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/out/target.svconn"));
    QFile::setPermissions(home + "/ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

namespace {

TEST_F(ConnectionExport, TheSidebarListsSharedConnectionsAndHandsTheChosenFileOn) {
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    QStringList imported;
    const auto importer = [&](const QString& path) { imported << path; };
    const QString folder = test::home() + "/sync";
    QDir().mkpath(folder);
    ConnectionSharing sharing(SyncFolder::shared(), transfer());

    // No folder, then a folder with nothing shared.
    ASSERT_TRUE(SyncFolder::shared().setFolder(QString()));
    sharing.importFromSyncFolder(importer);
    ASSERT_TRUE(SyncFolder::shared().setFolder(folder));
    sharing.importFromSyncFolder(importer);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->ids.size() == 2; }));
    EXPECT_EQ(alerts->ids,
              (QStringList{"connections.share.notSignedIn", "connections.share.noneShared"}));

    const QString one = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString two = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(
        sharing.share(store({{"key", one}, {"name", "same"}, {"uploadMethod", "imgbb"}}), kPass));
    ASSERT_TRUE(
        sharing.share(store({{"key", two}, {"name", "same"}, {"uploadMethod", "vgy"}}), kPass));
    const QList<SharedConnection> entries = sharing.entries();
    ASSERT_EQ(entries.size(), 2);

    // The second row is chosen: its file is handed on after the wait.
    alerts->ids.clear();
    alerts->choiceAnswers = {1};
    sharing.importFromSyncFolder(importer);
    ASSERT_TRUE(test::waitUntil([&] { return !imported.isEmpty(); }));
    EXPECT_EQ(alerts->alerts.last().choices, (QStringList{"same", "same"}));
    EXPECT_EQ(imported, QStringList{sharing.filePath(entries.at(1).id)});
    EXPECT_TRUE(ConnectionImport::readFile(imported.first(), kPass));

    // A listed entry whose file is not on this computer.
    QFile::remove(sharing.filePath(entries.at(0).id));
    imported.clear();
    alerts->ids.clear();
    alerts->choiceAnswers = {0};
    sharing.importFromSyncFolder(importer);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->ids.size() == 2; }));
    EXPECT_EQ(alerts->ids.last(), "connections.share.unreadable");
    EXPECT_EQ(alerts->titles.last(), transfertexts::sharedUnreadable());
    EXPECT_TRUE(imported.isEmpty());

    // A listed entry whose file is there but is refused says what it is.
    const QString path = sharing.filePath(entries.at(0).id);
    const struct {
        const char* name;
        std::function<bool()> make;
        const char* says;
    } refused[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "is not a regular file"},
        {"a link", [&] { return QFile::link(sharing.filePath(entries.at(1).id), path); },
         "is a symbolic link"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        alerts->ids.clear();
        alerts->titles.clear();
        alerts->choiceAnswers = {0};
        sharing.importFromSyncFolder(importer);
        ASSERT_TRUE(test::waitUntil([&] { return alerts->ids.size() == 2; }));
        EXPECT_EQ(alerts->ids.last(), "connections.share.unreadable");
        EXPECT_TRUE(alerts->titles.last().contains(QLatin1String(c.says)))
            << alerts->titles.last().toStdString();
        EXPECT_TRUE(imported.isEmpty());
    }
    ASSERT_TRUE(SyncFolder::shared().setFolder(QString()));
}

} // namespace

namespace {

TEST_F(ConnectionExport, ThePreferencesExportAsksTwiceAndWritesOnlyToAPlainFile) {
    const QString home = test::home();
    QDir().mkpath(home + "/prefs");
    QFile::link(home + "/prefs/target.svpref", home + "/prefs/link.svpref");
    const test::ScriptedAnswer ok{0, "pw"};
    struct Case {
        const char* name;
        QString chosen;
        QStringList alerts;
        bool written;
    };
    const Case cases[] = {
        {"a new file",
         "prefs/mine",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "sync.export.done"},
         true},
        {"a symbolic link",
         "prefs/link.svpref",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "sync.export.notWritten"},
         false},
        {"no save panel could be shown",
         "<gone>",
         {"connections.export.passphrase", "connections.export.passphraseAgain",
          "sync.export.noPanel"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scripted->shown.clear();
        m_scripted->answers = {ok, ok};
        auto panel = std::make_shared<AnsweringPanel>(home + "/" + c.chosen);
        FilePanel::setShared(panel);
        std::optional<Status> outcome;
        PreferencesExport::run(SecureDefaults::standard(), {},
                               [&](const Status& s) { outcome = s; });
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(m_scripted->ids(), c.alerts);
        EXPECT_EQ(bool(*outcome), c.written);
        ASSERT_EQ(panel->requests.size(), 1);
        EXPECT_EQ(panel->requests.first().suggestedName, "Skyvessel.svpref");
        if (c.written) {
            const QString path = home + "/prefs/mine.svpref";
            EXPECT_EQ(modeOf(path), 0600);
            EXPECT_TRUE(m_scripted->shown.last().text.contains(path));
            EXPECT_TRUE(PreferencesImport::readFile(path, "pw"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/prefs/target.svpref"));
}

} // namespace
