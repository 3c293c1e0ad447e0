// Stores that cannot be read: svtool reads them as empty, touches nothing, and fails naming the
// file and why.
#include "Svtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
}

QString dataFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Skyvessel 5/");
}

QStringList setAsideCopies() {
    return QDir(QFileInfo(settingsFile()).absolutePath())
        .entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
}

// A real settings file with a connection, cut in the middle.
QByteArray cutSettingsFile() {
    EXPECT_EQ(svtool({"connections", "add", "ftp", "--name", "kept"}).exitCode, 0);
    const QByteArray whole = readFile(settingsFile());
    EXPECT_FALSE(whole.isEmpty());
    const QByteArray cut = whole.left(whole.size() / 2);
    writeFile(settingsFile(), cut);
    return cut;
}

struct DamageCase {
    const char* name;
    std::function<QString()> damage; // damages a store, gives the file's path
    QStringList arguments;
};

} // namespace

TEST(DamagedStores, ReadingFailsNamingTheFileAndLeavesItAlone) {
    const QList<DamageCase> cases = {
        {"cut settings, connections",
         [] {
             cutSettingsFile();
             return settingsFile();
         },
         {"connections", "list"}},
        {"cut settings, dump",
         [] {
             cutSettingsFile();
             return settingsFile();
         },
         {"defaults", "dump"}},
        {"garbled activity log",
         [] { return writeFile(dataFolder() + "activitylog.data", "bplist00 not an archive"); },
         {"activity", "list", "--json"}},
        {"history without its columns",
         [] {
             const QString path = dataFolder() + "History.sqlite";
             QDir().mkpath(dataFolder());
             ToolRun made = runProgram(
                 QStringLiteral("sqlite3"),
                 {path, "CREATE TABLE Upload (id INTEGER PRIMARY KEY, identifier TEXT, date REAL);"
                        "PRAGMA user_version = 6;"});
             EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
             return path;
         },
         {"history", "list", "--json"}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.damage();
        const QByteArray before = readFile(path);
        ToolRun run = svtool(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(path.toUtf8())) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("cannot be")) << run.err.toStdString();
        EXPECT_EQ(run.err.trimmed().count('\n'), 0) << run.err.toStdString();
        EXPECT_EQ(readFile(path), before);
        QFile::remove(path);
    }
    EXPECT_TRUE(setAsideCopies().isEmpty());
}

TEST(DamagedStores, TheNextChangeSetsTheSettingsAsideAndSaysWhere) {
    const QByteArray cut = cutSettingsFile();
    ToolRun write = svtool({"defaults", "write", "fresh", "value"});
    EXPECT_NE(write.exitCode, 0);
    const QStringList copies = setAsideCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(write.err.contains(copies.first().toUtf8())) << write.err.toStdString();
    EXPECT_EQ(readFile(QFileInfo(settingsFile()).absolutePath() + "/" + copies.first()), cut);

    // The new file is whole again: the next run is a plain success.
    ToolRun read = svtool({"defaults", "read", "fresh"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.text(), "value");
    EXPECT_TRUE(read.err.isEmpty()) << read.err.toStdString();
}
