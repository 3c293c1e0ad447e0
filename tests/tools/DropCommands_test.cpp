// svtool status-menu and svtool drop: the tray menu's items with the stored shortcuts' keys, and
// what a drop on each target does, as JSON lines from a recording sink.
#include "tools/Svtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

namespace {

QJsonArray statusMenu() {
    const test::ToolRun run = svtool({"status-menu", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QJsonDocument::fromJson(run.out).array();
}

QJsonObject item(const QJsonArray& items, const QString& title) {
    for (const QJsonValue& v : items)
        if (v.toObject().value(QStringLiteral("title")).toString() == title)
            return v.toObject();
    return {};
}

// The actions of one drop, one object per line.
QList<QJsonObject> drop(const QStringList& arguments) {
    const test::ToolRun run = svtool(QStringList{"drop"} + arguments + QStringList{"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QList<QJsonObject> actions;
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.trimmed().isEmpty())
            actions << QJsonDocument::fromJson(line).object();
    return actions;
}

QList<QJsonObject> named(const QList<QJsonObject>& actions, const char* action) {
    QList<QJsonObject> out;
    for (const QJsonObject& a : actions)
        if (a.value(QStringLiteral("action")).toString() == QLatin1String(action))
            out << a;
    return out;
}

QString file(const char* name) {
    const QString path = test::home() + QStringLiteral("/drops/") + QLatin1String(name);
    QDir().mkpath(test::home() + QStringLiteral("/drops"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(name);
    return path;
}

} // namespace

TEST(StatusMenuCommand, TheItemsInOrderWithTheStoredShortcutsKeys) {
    const QStringList titles{"Capture Fullscreen",
                             "Capture Selection",
                             "Capture Window",
                             "Capture & Annotate",
                             "Capture Pretty Screenshot",
                             "Capture with 3s Countdown",
                             "Capture Screen Recording",
                             QString::fromUtf8("Upload File…"),
                             "Upload from Clipboard",
                             QString::fromUtf8("Compose Note…"),
                             "Import from iOS Device",
                             "Read QR Code",
                             QString::fromUtf8("Annotate Image…"),
                             "Upload History",
                             "Preferences",
                             "Quit Skyvessel"};
    ASSERT_EQ(svtool({"shortcut", "set", "captureSelectionShortcut", "ctrl+alt+s"}).exitCode, 0);
    // A stored value that is no shortcut archive shows no key (and breaks nothing else).
    const QString junk = test::home() + QStringLiteral("/junk.bin");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("00ff13bad0c0ffee62706c6973743030"));
    }
    ASSERT_EQ(svtool({"defaults", "write", "captureScreenShortcut", "--data-file", junk}).exitCode,
              0);

    const QJsonArray items = statusMenu();
    QStringList shown;
    for (const QJsonValue& v : items)
        shown << v.toObject().value(QStringLiteral("title")).toString();
    EXPECT_EQ(shown, titles);
    EXPECT_EQ(item(items, "Capture Selection").value(QStringLiteral("keyEquivalent")).toString(),
              QStringLiteral("Ctrl+Alt+S"));
    EXPECT_EQ(item(items, "Capture Fullscreen").value(QStringLiteral("keyEquivalent")).toString(),
              QString());
    EXPECT_EQ(item(items, "Capture Fullscreen").value(QStringLiteral("name")).toString(),
              QStringLiteral("capture-fullscreen"));
    svtool({"defaults", "delete", "captureScreenShortcut"});
    svtool({"defaults", "delete", "captureSelectionShortcut"});
}

TEST(DropCommand, FilesOnTheStatusItemUploadTheFirstAndQueueTheRestOrGoAsOneArchive) {
    const QString a = file("a.png"), b = file("b.png");
    const QList<QJsonObject> plain = drop({"--target", "status", "--files", a, b});
    const QList<QJsonObject> uploads = named(plain, "upload");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().value(QStringLiteral("path")).toString(), a);
    EXPECT_EQ(uploads.first().value(QStringLiteral("numberOfUploads")).toInt(), 2);
    const QList<QJsonObject> queued = named(plain, "enqueue");
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued.first().value(QStringLiteral("paths")).toArray(), QJsonArray{b});
    EXPECT_TRUE(named(plain, "archive").isEmpty());

    ASSERT_EQ(svtool({"defaults", "write", "zipMultipleFiles", "true", "--type", "bool"}).exitCode,
              0);
    const QList<QJsonObject> zipped = drop({"--target", "status", "--files", a, b});
    const QList<QJsonObject> archives = named(zipped, "archive");
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(archives.first().value(QStringLiteral("numberOfUploads")).toInt(), 1);
    EXPECT_EQ(archives.first().value(QStringLiteral("paths")).toArray(), (QJsonArray{a, b}));
    EXPECT_TRUE(named(zipped, "upload").isEmpty());
    EXPECT_TRUE(named(zipped, "enqueue").isEmpty());
    // One file is no archive.
    EXPECT_EQ(named(drop({"--target", "status", "--files", a}), "upload").size(), 1);
    svtool({"defaults", "delete", "zipMultipleFiles"});
}

TEST(DropCommand, OptionOutsideTheZoneDoesNothingAndTextIsAFileOnlyOnTheStatusItem) {
    const QString a = file("a.png");
    EXPECT_TRUE(drop({"--target", "zone", "--alt", "--outside", "--files", a}).isEmpty());
    EXPECT_NE(svtool({"secure", "read", "omitLandingPage"}).text(), QStringLiteral("true"));

    const QList<QJsonObject> onStatus = drop({"--target", "status", "--text", a});
    ASSERT_EQ(named(onStatus, "upload").size(), 1);
    EXPECT_EQ(named(onStatus, "upload").first().value(QStringLiteral("path")).toString(), a);
    EXPECT_TRUE(named(onStatus, "shorten").isEmpty());

    const QList<QJsonObject> onZone = drop({"--target", "zone", "--text", a});
    EXPECT_TRUE(named(onZone, "upload").isEmpty());
    ASSERT_EQ(named(onZone, "shorten").size(), 1);
    const QJsonObject shortened = named(onZone, "shorten").first();
    EXPECT_TRUE(shortened.value(QStringLiteral("base64Shorten")).toBool());
    EXPECT_EQ(QByteArray::fromBase64(shortened.value(QStringLiteral("text")).toString().toLatin1()),
              a.toUtf8());
}
