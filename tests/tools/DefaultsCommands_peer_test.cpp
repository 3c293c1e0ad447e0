// svtool secure …: the encrypted user defaults, keyed by the application secret in the
// session's real Secret Service keyring.
#include "Svtool.h"
#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/KeyedArchive.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString defaultsPath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
}

// The encrypted store as the application opens it: same file, same secret from the keyring.
struct AppStore {
    AppStore()
        : plain(defaultsPath())
        , secure(plain) {
        auto secret = loadOrCreateApplicationSecret(Keyring::shared());
        EXPECT_TRUE(secret.ok()) << (secret ? "" : secret.error().toString().toStdString());
        if (secret)
            secure.setSecret(*secret);
    }
    UserDefaults plain;
    SecureDefaults secure;
};

} // namespace

TEST(SecureCommands, WrittenValuesReadBackInBothDirections) {
    ASSERT_EQ(svtool({"secure", "write", "activeConnection", "6F1C-Ä"}).exitCode, 0);
    ASSERT_EQ(
        svtool({"secure", "write", "randomizeFilenames[6F1C]", "2", "--type", "int"}).exitCode, 0);
    ASSERT_EQ(svtool({"secure", "write", "landingPage", "true", "--type", "bool"}).exitCode, 0);
    EXPECT_EQ(svtool({"secure", "read", "activeConnection"}).text(), QStringLiteral("6F1C-Ä"));
    EXPECT_EQ(svtool({"secure", "read", "randomizeFilenames[6F1C]", "--json"}).text(),
              QStringLiteral("2"));

    AppStore app;
    EXPECT_EQ(app.secure.stringForKey(QStringLiteral("activeConnection")),
              QStringLiteral("6F1C-Ä"));
    EXPECT_EQ(app.secure.integerForKey(QStringLiteral("randomizeFilenames[6F1C]")), 2);
    EXPECT_TRUE(app.secure.boolForKey(QStringLiteral("landingPage")));
    // Stored as encrypted data, never as the text itself.
    EXPECT_EQ(app.plain.object(QStringLiteral("activeConnection")).typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(readFile(defaultsPath()).contains("6F1C-"));

    const Dict connections{
        {QStringLiteral("6F1C"),
         Dict{{QStringLiteral("name"), QStringLiteral("Büro")},
              {QStringLiteral("sortIndex"), qint64(0)},
              {QStringLiteral("created"), QDateTime(QDate(2022, 5, 1), QTime(8, 30), Qt::UTC)}}}};
    ASSERT_TRUE(app.secure.setObject(QStringLiteral("connections"), connections).ok());
    const ToolRun read = svtool({"secure", "read", "connections"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QJsonObject record =
        QJsonDocument::fromJson(read.out).object().value(QStringLiteral("6F1C")).toObject();
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("Büro"));
    EXPECT_EQ(record.value(QStringLiteral("sortIndex")).toInt(), 0);
    EXPECT_EQ(record.value(QStringLiteral("created")).toString(),
              QStringLiteral("2022-05-01T08:30:00.000Z"));
}

TEST(SecureCommands, DumpArchiveWritesTheDecryptedArchive) {
    ASSERT_EQ(svtool({"secure", "write", "filenameConfig", "{date}-{random}"}).exitCode, 0);
    const ToolRun dump = svtool({"secure", "dump-archive", "filenameConfig"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith("bplist00"));
    auto value = archive::decode(dump.out, QStringLiteral("storedObject"));
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, QVariant(QStringLiteral("{date}-{random}")));
    AppStore app;
    EXPECT_EQ(dump.out, *app.secure.archiveBytes(QStringLiteral("filenameConfig")));
}

TEST(SecureCommands, UnreadableOrBadInputFailsWithOneLine) {
    // A value encrypted with another secret: it exists but cannot be read, and stays as it is.
    {
        UserDefaults plain(defaultsPath());
        SecureDefaults other(plain);
        other.setSecret(makeApplicationSecret());
        ASSERT_TRUE(other.setString(QStringLiteral("foreign"), QStringLiteral("x")).ok());
    }
    const QByteArray before = UserDefaults(defaultsPath()).dataForKey(QStringLiteral("foreign"));
    const QList<QStringList> cases{
        {"secure"},
        {"secure", "read"},
        {"secure", "read", "missing"},
        {"secure", "read", "foreign"},
        {"secure", "dump-archive", "foreign"},
        {"secure", "dump-archive", "missing"},
        {"secure", "write", "k"},
        {"secure", "write", "k", "x", "--type", "int"},
        {"secure", "write", "k", "x", "--type", "colour"},
        {"secure", "write", "k", "x", "--unknown", "1"},
        {"secure", "erase", "k"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ToolRun run = svtool(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("svtool: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    EXPECT_EQ(UserDefaults(defaultsPath()).dataForKey(QStringLiteral("foreign")), before);
    EXPECT_FALSE(UserDefaults(defaultsPath()).contains(QStringLiteral("k")));
}
