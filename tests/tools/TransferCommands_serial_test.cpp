// svtool prefs export and connections export, as two computers use them: homes A and B, each with
// its own settings and its own application secret in the session keyring. The files are read with
// openssl and Python's plistlib (tests/support/export_file.py), as any other reader would.
#include "Svtool.h"
#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kToken = QStringLiteral("bitly-77aa-secret-token");

struct Home {
    explicit Home(const QString& name)
        : root(makeFolder(name))
        , secret(makeApplicationSecret()) {
        env = QProcessEnvironment::systemEnvironment();
        for (const auto& [variable, folder] : {std::pair{"HOME", ""},
                                               {"XDG_CONFIG_HOME", "/.config"},
                                               {"XDG_DATA_HOME", "/.local/share"},
                                               {"XDG_STATE_HOME", "/.local/state"},
                                               {"XDG_CACHE_HOME", "/.cache"}}) {
            QDir().mkpath(root + QString::fromLatin1(folder));
            env.insert(QString::fromLatin1(variable), root + QString::fromLatin1(folder));
        }
        env.insert(QStringLiteral("SV_ALERT_LOG"), root + QStringLiteral("/alerts.jsonl"));
        env.remove(QStringLiteral("SV_ALERT_ANSWERS"));
    }
    ToolRun run(const QStringList& arguments, const QByteArray& input = {}) const {
        EXPECT_TRUE(
            SecretServiceKeyring().write(kKeyringService, kApplicationSecretAccount, secret));
        return runProcess(programPath(QStringLiteral("svtool")), arguments, input, false, env);
    }
    QString root;
    QString secret;
    QProcessEnvironment env;
};

int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The file as plistlib and openssl read it: {"root": …, "archiveBytes": n, "upperCase": bool}.
QJsonObject decoded(const QString& passphrase, const QString& path) {
    const ToolRun r =
        runProcess(QStringLiteral("python3"),
                   {sourceDir() + "/tests/support/export_file.py", "decode", passphrase, path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

void encoded(const QString& passphrase, const QString& path, const QJsonObject& payload) {
    const ToolRun r =
        runProcess(QStringLiteral("python3"),
                   {sourceDir() + "/tests/support/export_file.py", "encode", passphrase, path},
                   QJsonDocument(payload).toJson());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

qint64 expectedLength(qint64 archiveBytes) {
    return (2 * archiveBytes / 16 + 1) * 16;
}

TEST(TransferCommands, PreferencesCarryEncryptedSettingsAsValuesToAnotherInstallation) {
    const Home a(QStringLiteral("a")), b(QStringLiteral("b"));
    const QString file = a.root + "/p.svpref";

    // With nothing set it is still a file of the documented form.
    ASSERT_EQ(a.run({"prefs", "export", "--out", file, "--passphrase", "pw"}).exitCode, 0);
    QJsonObject first = decoded("pw", file);
    EXPECT_EQ(first["root"].toObject()["version"].toInt(), 1);
    EXPECT_TRUE(first["root"].toObject()["data"].isObject());
    EXPECT_EQ(QFileInfo(file).size(), expectedLength(first["archiveBytes"].toInteger()));

    ASSERT_EQ(a.run({"secure", "write", "bitly_accesstoken", kToken}).exitCode, 0);
    ASSERT_EQ(a.run({"secure", "write", "notifications", "false", "--type", "bool"}).exitCode, 0);
    ASSERT_EQ(a.run({"defaults", "write", "zoneSize", "7", "--type", "int"}).exitCode, 0);
    // The passphrase from the standard input, as a script would give it.
    ASSERT_EQ(a.run({"prefs", "export", "--out", file, "--passphrase", "-"}, "pw\n").exitCode, 0);
    EXPECT_EQ(modeOf(file), 0600);
    const QJsonObject d = decoded("pw", file);
    EXPECT_TRUE(d["upperCase"].toBool());
    EXPECT_EQ(QFileInfo(file).size(), expectedLength(d["archiveBytes"].toInteger()));
    const QJsonObject data = d["root"].toObject()["data"].toObject();
    EXPECT_EQ(data["bitly_accesstoken"].toString(), kToken);
    EXPECT_EQ(data["notifications"], QJsonValue(false));
    EXPECT_EQ(data["zoneSize"].toInt(), 7);

    ASSERT_EQ(b.run({"secure", "write", "bitly_accesstoken", "B's own"}).exitCode, 0);
    const ToolRun imported = b.run({"import", file, "--passphrase", "pw"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(b.run({"secure", "read", "bitly_accesstoken"}).text(), kToken);
    EXPECT_EQ(b.run({"defaults", "read", "zoneSize"}).text(), "7");

    // A value in A's stored form cannot be read on B and leaves B's own.
    ASSERT_EQ(b.run({"secure", "write", "bitly_accesstoken", "B's own"}).exitCode, 0);
    const QByteArray stored =
        QByteArray::fromBase64(a.run({"defaults", "read", "bitly_accesstoken"}).out.trimmed());
    ASSERT_FALSE(stored.isEmpty());
    const QString foreign = b.root + "/foreign.svpref";
    encoded("pw", foreign,
            QJsonObject{{"version", 1},
                        {"data", QJsonObject{{"bitly_accesstoken",
                                              "$data:" + QString::fromLatin1(stored.toHex())}}}});
    b.run({"import", foreign, "--passphrase", "pw"});
    EXPECT_EQ(b.run({"secure", "read", "bitly_accesstoken"}).text(), "B's own");
}

TEST(TransferCommands, AConnectionFileReadsWithOutsideToolsAndImportsElsewhere) {
    const Home a(QStringLiteral("ca")), b(QStringLiteral("cb"));
    const QString key = a.run({"connections", "add", "sftp", "--name", "me/host", "--field",
                               "hostname=h", "--field", "username=me", "--field",
                               "privateKeyBookmarkUrl=" + a.root + "/id", "--secret", "s3cret"})
                            .text();
    ASSERT_FALSE(key.isEmpty());
    QFile keyFile(a.root + "/id");
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write("-----BEGIN OPENSSH PRIVATE KEY-----\n");
    keyFile.close();
    const QString file = a.root + "/x.svconn";
    const ToolRun exported =
        a.run({"connections", "export", key, "--out", file, "--passphrase", "pw"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(modeOf(file), 0600);
    const QJsonObject d = decoded("pw", file);
    const QJsonObject root = d["root"].toObject();
    EXPECT_EQ(root["version"].toInt(), 2);
    EXPECT_EQ(root["type"].toString(), "sftp");
    EXPECT_EQ(root["hostname"].toString(), "h");
    EXPECT_EQ(root["password"].toString(), "s3cret");
    EXPECT_EQ(root["key"].toString(), key);
    EXPECT_FALSE(root.contains("privateKey"));
    EXPECT_EQ(QFileInfo(file).size(), expectedLength(d["archiveBytes"].toInteger()));

    const QString newKey = b.run({"import", file, "--passphrase", "pw"}).text();
    EXPECT_EQ(newKey, key); // free on B, so kept
    EXPECT_EQ(b.run({"connections", "get", newKey, "hostname"}).text(), "h");
    auto secret = SecretServiceKeyring().read(kKeyringService, "connection-" + key + "-sftp");
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->value_or(QString()), "s3cret");

    // A type that signs in on each computer is refused, with its alert, and nothing is written.
    const QString dropbox = a.run({"connections", "add", "dropbox", "--name", "db"}).text();
    EXPECT_NE(a.run({"connections", "export", dropbox, "--out", a.root + "/d.svconn",
                     "--passphrase", "pw"})
                  .exitCode,
              0);
    EXPECT_FALSE(QFileInfo::exists(a.root + "/d.svconn"));
    QFile alerts(a.root + "/alerts.jsonl");
    ASSERT_TRUE(alerts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(alerts.readAll().contains("Dropbox connections cannot be exported."));
}

} // namespace

namespace {

QJsonObject shareList(const Home& h) {
    return QJsonDocument::fromJson(h.run({"share", "list", "--json"}).out).object();
}

TEST(TransferCommands, SharingWritesTheFileAndEntryAndDeletesOnlyInsideDocuments) {
    const Home a(QStringLiteral("sa")), b(QStringLiteral("sb"));
    const QString folder = a.root + "/sync";
    QDir().mkpath(folder);
    // Without a folder nothing is available and nothing counted.
    EXPECT_EQ(shareList(a)["available"], QJsonValue(false));
    EXPECT_EQ(shareList(a)["count"].toInt(), 0);
    ASSERT_EQ(a.run({"sync", "folder", folder}).exitCode, 0);
    ASSERT_EQ(b.run({"sync", "folder", folder}).exitCode, 0);

    const QString key = a.run({"connections", "add", "s3", "--name", "bucket/one", "--field",
                               "s3_bucket=b1", "--secret", "SK"})
                            .text();
    const QString shared = folder + "/Documents/" + key + ".svconn";
    for (int i = 0; i < 2; ++i) {
        const ToolRun r = a.run({"share", key, "--passphrase", "pw"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    EXPECT_EQ(modeOf(shared), 0600);
    EXPECT_EQ(decoded("pw", shared)["root"].toObject()["bucket"].toString(), "b1");
    const QJsonObject list = shareList(a);
    EXPECT_EQ(list["count"].toInt(), 1); // shared twice, listed once
    EXPECT_EQ(list["entries"].toArray().first().toObject()["name"].toString(), "bucket/one");
    EXPECT_EQ(list["entries"].toArray().first().toObject()["id"].toString(), key);

    // The other computer imports the shared file.
    EXPECT_EQ(b.run({"import", shared, "--passphrase", "pw"}).text(), key);

    // A crafted entry never reaches a file outside Documents/.
    const QString victim = a.root + "/victim.svconn";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep me");
    v.close();
    const ToolRun crafted =
        runProcess(QStringLiteral("python3"),
                   {"-c",
                    "import plistlib,sys,datetime\n"
                    "p=sys.argv[1]\n"
                    "d=plistlib.load(open(p,'rb'))\n"
                    "d['sync_connections']['../../victim']={'name':'x','id':'../../victim',"
                    "'date':datetime.datetime(2024,1,1)}\n"
                    "plistlib.dump(d,open(p,'wb'))\n",
                    folder + "/kv.plist"});
    ASSERT_EQ(crafted.exitCode, 0) << crafted.err.toStdString();
    EXPECT_EQ(shareList(a)["count"].toInt(), 2);
    EXPECT_EQ(shareList(a)["entries"].toArray().size(), 1);
    ASSERT_EQ(a.run({"share", "delete-all"}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(shared));
    EXPECT_EQ(shareList(a)["count"].toInt(), 0);
}

} // namespace
