// svtool import of preferences and connection files, as a user runs it: what lands in which
// store, what the settings file then holds, and files that are refused without a change.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kPass = QStringLiteral("import words");

QString defaultsPath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
}

QByteArray settingsDigest() {
    return QCryptographicHash::hash(readFile(defaultsPath()), QCryptographicHash::Sha256).toHex();
}

// An export file written by svtool from a JSON payload.
QString exportFile(const QString& name, const QJsonObject& payload) {
    const QString json = writeFile("files/" + name + ".json", QJsonDocument(payload).toJson());
    const QString path = home() + "/files/" + name;
    const ToolRun run = svtool({"export-file", path, "--payload", json, "--passphrase", kPass});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return path;
}

ToolRun import(const QString& path) {
    return svtool({"import", path, "--passphrase", kPass, "--json"});
}

} // namespace

TEST(ImportCommands, PreferencesGoThroughTheirOwnStoreAndNoTokenStandsInTheClear) {
    ASSERT_EQ(
        svtool({"secure", "write", "alwaysAskForConnection", "false", "--type", "bool"}).exitCode,
        0);
    const QString path =
        exportFile("p.svpref", {{"version", 1},
                                {"data", QJsonObject{{"alwaysAskForConnection", true},
                                                     {"bitly_accesstoken", "bitly-cli-token"},
                                                     {"zone", true}}}});
    const ToolRun run = import(path);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report.value("written").toArray(),
              (QJsonArray{"alwaysAskForConnection", "bitly_accesstoken", "zone"}));

    EXPECT_EQ(svtool({"secure", "read", "alwaysAskForConnection", "--json"}).text(), "true");
    EXPECT_EQ(svtool({"secure", "read", "bitly_accesstoken"}).text(), "bitly-cli-token");
    EXPECT_EQ(svtool({"defaults", "read", "zone", "--json"}).text(), "true");
    EXPECT_FALSE(readFile(defaultsPath()).contains("bitly-cli-token"));
}

TEST(ImportCommands, CraftedConnectionFilesChangeNothingAndAFreeKeyIsKept) {
    const QJsonObject good{{"type", "ftp"}, {"version", 2}, {"name", "cli"}, {"ftp_server", "f"}};
    // Something is stored, so that the settings file exists to compare.
    ASSERT_EQ(svtool({"defaults", "write", "zone", "true", "--type", "bool"}).exitCode, 0);
    QJsonObject climbing = good;
    climbing.insert("type", "../../evil");
    QJsonObject longName = good;
    longName.insert("name", QString(800 * 1024, 'n')); // its file is beyond any export's size
    for (const QString& path :
         {exportFile("evil.svconn", climbing), exportFile("long.svconn", longName)}) {
        const QByteArray before = settingsDigest();
        const ToolRun run = import(path);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains("The connection could not be imported"))
            << run.err.toStdString();
        EXPECT_EQ(settingsDigest(), before);
    }

    QJsonObject keyed = good;
    keyed.insert("key", "0B4C2A5E-1111-4000-8000-0000000000C1");
    const ToolRun run =
        svtool({"import", exportFile("keyed.svconn", keyed), "--passphrase", kPass});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), "0B4C2A5E-1111-4000-8000-0000000000C1");
}
