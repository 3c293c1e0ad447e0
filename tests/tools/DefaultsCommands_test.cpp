// svtool defaults …: the user defaults from a shell, checked against the file and against an
// in-process reader of the same file.
#include "Svtool.h"
#include "TestEnvironment.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString defaultsPath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
}

} // namespace

TEST(DefaultsCommands, WrittenValuesReadBackWithTheirKind) {
    struct Case {
        QStringList write; // KEY VALUE [--type T]
        QString plain;     // printed by read
        QString json;      // printed by read --json
    };
    const QList<Case> cases{
        {{"name", "Zoë <&>"}, "Zoë <&>", "\"Zoë <&>\""},
        {{"count", "-42", "--type", "int"}, "-42", "-42"},
        {{"ratio", "0.25", "--type", "float"}, "0.25", "0.25"},
        {{"flag", "yes", "--type", "bool"}, "true", "true"},
        {{"off", "0", "--type", "bool"}, "false", "false"},
        {{"blob", "DEADbeef", "--type", "data"}, "3q2+7w==", "\"3q2+7w==\""},
        {{"empty", ""}, "", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write.join(u' ').toStdString());
        const ToolRun write = svtool(QStringList{"defaults", "write"} + c.write);
        ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
        const ToolRun read = svtool({"defaults", "read", c.write.first()});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(read.out), c.plain + u'\n');
        const ToolRun json = svtool({"defaults", "read", c.write.first(), "--json"});
        EXPECT_EQ(json.text(), c.json);
    }
    // The application's own reader sees the same values.
    sv::UserDefaults defaults(defaultsPath());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("Zoë <&>"));
    EXPECT_EQ(defaults.object(QStringLiteral("count")), QVariant(qint64(-42)));
    EXPECT_EQ(defaults.object(QStringLiteral("ratio")), QVariant(0.25));
    EXPECT_EQ(defaults.object(QStringLiteral("flag")), QVariant(true));
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("blob")), QByteArray::fromHex("deadbeef"));
}

TEST(DefaultsCommands, ADataFileIsStoredByteForByte) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += QByteArray(70000, 'x'); // far too long for hex on a command line
    const QString file = writeFile(QStringLiteral("value.bin"), bytes);
    const ToolRun write = svtool({"defaults", "write", "blob", "--data-file", file});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_EQ(sv::UserDefaults(defaultsPath()).dataForKey(QStringLiteral("blob")), bytes);
    const QString empty = writeFile(QStringLiteral("empty.bin"), {});
    ASSERT_EQ(svtool({"defaults", "write", "nothing", "--data-file", empty}).exitCode, 0);
    EXPECT_EQ(sv::UserDefaults(defaultsPath()).object(QStringLiteral("nothing")).typeId(),
              QMetaType::QByteArray);
}

TEST(DefaultsCommands, ChangesReachARunningReaderAndTheReverse) {
    sv::UserDefaults defaults(defaultsPath());
    defaults.setInteger(QStringLiteral("shortener_5"), 2);
    EXPECT_EQ(svtool({"defaults", "read", "shortener_5"}).text(), QStringLiteral("2"));

    ASSERT_EQ(svtool({"defaults", "write", "shortener_5", "7", "--type", "int"}).exitCode, 0);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("shortener_5")), 7);
    ASSERT_EQ(svtool({"defaults", "delete", "shortener_5"}).exitCode, 0);
    EXPECT_FALSE(defaults.contains(QStringLiteral("shortener_5")));
}

TEST(DefaultsCommands, DumpPrintsThePersistentDomainAsJson) {
    ASSERT_EQ(svtool({"defaults", "write", "a", "x"}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "b", "3", "--type", "int"}).exitCode, 0);
    for (const QStringList& args :
         {QStringList{"defaults", "dump"}, QStringList{"defaults", "dump", "--json"}}) {
        const ToolRun dump = svtool(args);
        ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(dump.out).object();
        EXPECT_EQ(o.value(QStringLiteral("a")).toString(), QStringLiteral("x"));
        EXPECT_EQ(o.value(QStringLiteral("b")).toInt(), 3);
    }
}

TEST(DefaultsCommands, BadInputFailsWithOneLine) {
    const QList<QStringList> cases{
        {"defaults"},
        {"defaults", "read"},
        {"defaults", "read", "missing"},
        {"defaults", "delete", "missing"},
        {"defaults", "write", "k"},
        {"defaults", "write", "k", "v", "extra"},
        {"defaults", "write", "k", "v", "--type", "colour"},
        {"defaults", "write", "k", "12x", "--type", "int"},
        {"defaults", "write", "k", "maybe", "--type", "bool"},
        {"defaults", "write", "k", "inf", "--type", "float"},
        {"defaults", "write", "k", "abc", "--type", "data"},
        {"defaults", "write", "k", "zz", "--type", "data"},
        {"defaults", "write", "k", "v", "--colour", "red"},
        {"defaults", "write", "k", "--data-file", "/nonexistent/value.json"},
        {"defaults", "write", "k", "--data-file", "/"}, // a folder reads as nothing
        {"defaults", "write", "k", "v", "--data-file", "/etc/hostname"},
        {"defaults", "write", "k", "--data-file", "/etc/hostname", "--type", "data"},
        {"defaults", "dump", "extra"},
        {"defaults", "frobnicate", "k"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ToolRun run = svtool(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("svtool: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // Nothing was written by the failed writes.
    EXPECT_FALSE(sv::UserDefaults(defaultsPath()).contains(QStringLiteral("k")));
}
