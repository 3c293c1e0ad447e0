// svtool legacy …, the older connection pane headless, against the session's keyring: a new
// connection named after its bucket once saved, an Azure form refused with its alert, a delete
// that leaves no keyring item of the connection, and an export that any reader decodes and that
// imports beside the original under a fresh key.
#include "Svtool.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv::test;

namespace {

QJsonObject record(const QString& key) {
    const ToolRun get = svtool({"connections", "get", key, "--json"});
    return QJsonDocument::fromJson(get.out).object();
}

QJsonArray rows() {
    const ToolRun r = svtool({"legacy", "rows", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

QString formFile(const QString& name, const QJsonObject& form) {
    return writeFile(name, QJsonDocument(form).toJson());
}

QString lookup(const QString& account) {
    return runProgram(QStringLiteral("secret-tool"),
                      {"lookup", "service", "Skyvessel", "account", account})
        .text();
}

QStringList alertTitles() {
    QStringList titles;
    for (const QJsonObject& line : jsonLines(home() + QStringLiteral("/alerts.jsonl")))
        titles << line.value(QStringLiteral("title")).toString();
    return titles;
}

} // namespace

TEST(LegacyCommands, ANewConnectionIsNamedAfterItsBucketAndABadSasTokenIsRefused) {
    const ToolRun add = svtool({"legacy", "add", "2"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString key = add.text();
    const QJsonObject fresh = record(key);
    EXPECT_EQ(fresh.size(), 4) << QJsonDocument(fresh).toJson().toStdString();
    EXPECT_EQ(fresh.value("name").toString(), "New Connection");
    EXPECT_EQ(fresh.value("uploadMethod").toString(), "s3");
    bool selected = false;
    for (const QJsonValue& row : rows())
        if (row.toObject().value("key").toString() == key)
            selected = row.toObject().value("selected").toBool();
    EXPECT_TRUE(selected);

    const QString secret =
        QStringLiteral("sk-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString s3 = formFile("s3.json", {{"s3_bucket", "holiday-photos"},
                                            {"s3_access_key", "AKIDEXAMPLE"},
                                            {"s3_secret_key", secret},
                                            {"regionIndex", 6}});
    const ToolRun saved = svtool({"legacy", "save", key, "--form", s3});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QJsonObject named = record(key);
    EXPECT_EQ(named.value("name").toString(), "holiday-photos");
    EXPECT_EQ(named.value("s3_region").toString(), "s3-eu-west-1.amazonaws.com");
    EXPECT_EQ(lookup(QStringLiteral("connection-%1-s3").arg(key)), secret);

    const QString azure = svtool({"legacy", "add", "8"}).text();
    ASSERT_FALSE(azure.isEmpty());
    const QJsonObject before = record(azure);
    const QString bad = formFile("azure.json", {{"azureStorageAccount", "account"},
                                                {"azureSas", "sv=2021-01-01&sig=x"},
                                                {"azureContainer", "uploads"}});
    const ToolRun refused = svtool({"legacy", "save", azure, "--form", bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(alertTitles().contains("The SAS Token is not in the correct format."));
    EXPECT_EQ(record(azure), before);
    EXPECT_TRUE(lookup(QStringLiteral("connection-%1-azure").arg(azure)).isEmpty());
}

TEST(LegacyCommands, DeletingAConnectionLeavesNoKeyringItemOfIt) {
    const QString secret =
        QStringLiteral("ftp-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ToolRun add = svtool({"connections", "add", "ftp", "--name", "files", "--field",
                                "ftp_server=ftp.example.org", "--secret", secret});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString key = add.text();
    ASSERT_EQ(lookup(QStringLiteral("connection-%1-ftp").arg(key)), secret);
    int row = -1;
    const QJsonArray all = rows();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).toObject().value("key").toString() == key)
            row = i;
    ASSERT_GE(row, 0);
    const ToolRun del = svtool({"legacy", "delete", QString::number(row)});
    ASSERT_EQ(del.exitCode, 0) << del.err.toStdString();
    EXPECT_TRUE(record(key).isEmpty());
    const ToolRun search =
        runProgram(QStringLiteral("secret-tool"), {"search", "--all", "service", "Skyvessel"});
    EXPECT_FALSE(search.out.contains(QStringLiteral("connection-%1-").arg(key).toUtf8()))
        << search.out.toStdString();
}

TEST(LegacyCommands, AnExportDecodesToTheSixTypesPayloadAndImportsUnderAFreshKey) {
    qputenv("SV_REVEAL_LOG", QFile::encodeName(home() + QStringLiteral("/reveal.log")));
    const QString secret =
        QStringLiteral("sk-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ToolRun add = svtool({"connections", "add", "s3", "--name", "Exported", "--field",
                                "s3_bucket=b1", "--field", "s3_access_key=AK", "--field",
                                "privateKeyBookmarkUrl=/x/id", "--secret", secret});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString key = add.text();
    const QString out = makeFolder("legacy-export") + QStringLiteral("/k.skyvesselconnection");
    const ToolRun exported = svtool({"legacy", "export", key, "--out", out, "--passphrase", "pw"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const ToolRun decoded =
        runProgram(QStringLiteral("python3"),
                   {sourceDir() + "/tests/support/export_file.py", "decode", "pw", out});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(decoded.out).object().value("root").toObject();
    EXPECT_EQ(root.value("type").toString(), "s3");
    EXPECT_EQ(root.value("key").toString(), key);
    EXPECT_EQ(root.value("bucket").toString(), "b1");
    EXPECT_EQ(root.value("secretKey").toString(), secret);
    EXPECT_EQ(root.value("s3_pathStyle"), QJsonValue(false));
    EXPECT_EQ(root.value("version").toInt(), 2);
    EXPECT_FALSE(root.contains("publicKey"));
    EXPECT_FALSE(root.contains("privateKey"));

    const QJsonObject original = record(key);
    const ToolRun imported = svtool({"legacy", "import", out, "--passphrase", "-"}, "pw\n");
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString copy = imported.text();
    EXPECT_NE(copy, key);
    EXPECT_EQ(record(key), original);
    EXPECT_EQ(record(copy).value("s3_bucket").toString(), "b1");
    EXPECT_EQ(lookup(QStringLiteral("connection-%1-s3").arg(copy)), secret);

    // A wrong passphrase imports nothing and says so.
    EXPECT_EQ(svtool({"legacy", "import", out, "--passphrase", "nope"}).exitCode, 1);
    EXPECT_TRUE(alertTitles().contains(
        "The connection could not be imported. Please make sure the passphrase is correct and "
        "contact the support if the problem persists."));
}
