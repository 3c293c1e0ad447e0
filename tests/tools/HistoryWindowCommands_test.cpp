#include "Svtool.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Record {
    QString name;
    QString directUrl;
    qint64 msecs = 0; // 0: no date
    QString device = {};
};

void makeHistory(const QList<Record>& records) {
    HistoryStore store;
    ASSERT_TRUE(store.initCoreData());
    ASSERT_TRUE(store.clearDatabase());
    int n = 0;
    for (const Record& r : records) {
        auto u = store.newUpload();
        u->identifier = QStringLiteral("ID%1").arg(++n, 4, 10, QLatin1Char('0'));
        u->originalFilename = r.name;
        u->directUrl = r.directUrl;
        u->url = r.directUrl;
        if (r.msecs)
            u->date = QDateTime::fromMSecsSinceEpoch(r.msecs, Qt::UTC);
        if (!r.device.isNull())
            u->upload_device_name = r.device;
    }
    ASSERT_TRUE(store.save());
}

QJsonValue jsonOf(const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonDocument doc = QJsonDocument::fromJson(run.out);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QStringList sectionTitles(const QJsonArray& sidebar) {
    QStringList titles;
    for (const QJsonValue& s : sidebar)
        titles << s[QStringLiteral("title")].toString();
    return titles;
}

TEST(SvtoolHistoryWindow, SidebarAndPostedNotifications) {
    makeHistory({{QStringLiteral("one.png"), QStringLiteral("https://x.test/1"), 1700000000000},
                 {QStringLiteral("two.TXT"), QStringLiteral("https://x.test/2"), 1700000001000}});
    const QJsonArray sidebar = jsonOf(svtool({QStringLiteral("history"), QStringLiteral("sidebar"),
                                              QStringLiteral("--json")}))
                                   .toArray();
    EXPECT_EQ(sectionTitles(sidebar), QStringList({"TAGS", "FILE TYPES"})) << "no DEVICES";
    QStringList fixed;
    for (const QJsonValue& item : sidebar.at(0)[QStringLiteral("items")].toArray())
        fixed << item[QStringLiteral("title")].toString();
    EXPECT_EQ(fixed, QStringList({"Screen Shot", "Image", "Landing Page", "Safe URL", "Encrypted",
                                  "Automatic Deletion"}));
    const QJsonArray types = sidebar.at(1)[QStringLiteral("items")].toArray();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types.at(0)[QStringLiteral("value")].toString(), QStringLiteral("txt"));

    const QJsonObject shown =
        jsonOf(svtool({QStringLiteral("history"), QStringLiteral("vm"), QStringLiteral("--post"),
                       QStringLiteral("HistoryUploadWithId=ID0002"), QStringLiteral("--json")}))
            .toObject();
    EXPECT_EQ(shown[QStringLiteral("searchText")].toString(), QStringLiteral("ID0002"));
    EXPECT_EQ(shown[QStringLiteral("count")].toInt(), 1);
    const QJsonObject number =
        jsonOf(svtool({QStringLiteral("history"), QStringLiteral("vm"), QStringLiteral("--post"),
                       QStringLiteral("HistoryUploadWithId=42"), QStringLiteral("--json")}))
            .toObject();
    EXPECT_EQ(number[QStringLiteral("searchText")].toString(), QString());
    EXPECT_EQ(number[QStringLiteral("count")].toInt(), 2);

    makeHistory({{QStringLiteral("three.png"), {}, 1700000000000, QStringLiteral("Mac")}});
    const QJsonArray withDevice =
        jsonOf(svtool({QStringLiteral("history"), QStringLiteral("sidebar"),
                       QStringLiteral("--json")}))
            .toArray();
    EXPECT_EQ(sectionTitles(withDevice), QStringList({"TAGS", "DEVICES", "FILE TYPES"}));
}

TEST(SvtoolHistoryWindow, TagsThroughTheViewModel) {
    makeHistory({{QStringLiteral("one.png"), {}, 1700000000000}});
    const ToolRun created = svtool({QStringLiteral("history"), QStringLiteral("tag"),
                                    QStringLiteral("create"), QString(300, QLatin1Char('t'))});
    ASSERT_EQ(created.exitCode, 0) << created.err.constData();
    const QString id = created.text();
    EXPECT_EQ(id.size(), 16);
    const ToolRun stored =
        runProgram(QStringLiteral("sqlite3"),
                   {HistoryStore::storeUrl(),
                    QStringLiteral("select length(name), color, length(identifier) from Tag")});
    EXPECT_EQ(stored.text(), QStringLiteral("255|tag|16"));

    const auto run = [](const QStringList& args) {
        return svtool(QStringList{QStringLiteral("history"), QStringLiteral("tag")} + args)
            .exitCode;
    };
    EXPECT_EQ(run({QStringLiteral("add"), id, QStringLiteral("ID0001")}), 0);
    const QJsonArray tagged =
        jsonOf(svtool({QStringLiteral("history"), QStringLiteral("query"), QStringLiteral("--tag"),
                       id, QStringLiteral("--json")}))
            .toArray();
    EXPECT_EQ(tagged.size(), 1);
    EXPECT_EQ(run({QStringLiteral("icon"), id, QStringLiteral("star")}), 0);
    EXPECT_EQ(run({QStringLiteral("rename"), id, QStringLiteral("Work")}), 0);
    EXPECT_EQ(runProgram(QStringLiteral("sqlite3"),
                         {HistoryStore::storeUrl(), QStringLiteral("select name, color from Tag")})
                  .text(),
              QStringLiteral("Work|star"));
    EXPECT_EQ(run({QStringLiteral("remove"), id, QStringLiteral("ID0001")}), 0);
    EXPECT_EQ(run({QStringLiteral("add"), id, QStringLiteral("NOSUCH")}), 1);
    EXPECT_EQ(run({QStringLiteral("delete"), id}), 0);
    EXPECT_EQ(run({QStringLiteral("delete"), id}), 1);
}

QProcessEnvironment exportEnvironment(const QString& alerts, const QString& reveals) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_TIME"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    env.insert(QStringLiteral("SV_ALERT_LOG"), alerts);
    env.insert(QStringLiteral("SV_REVEAL_LOG"), reveals);
    return env;
}

TEST(SvtoolHistoryWindow, ExportMatchesTheGoldenFile) {
    makeHistory({{QString::fromUtf8("Ärger im Büro.png"),
                  QString::fromUtf8("https://files.example/u/Ärger im Büro.png"), 1700000000000},
                 {QStringLiteral("no link.txt"), {}, 1710000000000},
                 {QString(), QStringLiteral("https://files.example/u/x"), 0}});
    const QString out = makeFolder(QStringLiteral("export"));
    const QString alerts = home() + QStringLiteral("/export-alerts.log");
    const QString reveals = home() + QStringLiteral("/export-reveals.log");
    const QStringList args = {QStringLiteral("history"), QStringLiteral("export"),
                              QStringLiteral("--out"), out};
    const ToolRun first = runProcess(programPath(QStringLiteral("svtool")), args, {}, false,
                                     exportEnvironment(alerts, reveals));
    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    const QString file = out + QStringLiteral("/Skyvessel History.json");
    EXPECT_EQ(readFile(file),
              readFile(sourceDir() + QStringLiteral("/tests/data/history/export.json")));
    const ToolRun parsed = runProgram(QStringLiteral("python3"),
                                      {QStringLiteral("-m"), QStringLiteral("json.tool"), file});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err.constData();
    EXPECT_EQ(QString::fromUtf8(readFile(reveals)).trimmed(), file);

    // Again into the same folder: one file, replaced; a filter exports only what it lists.
    const ToolRun second =
        runProcess(programPath(QStringLiteral("svtool")),
                   args + QStringList{QStringLiteral("--ext"), QStringLiteral("txt")}, {}, false,
                   exportEnvironment(alerts, reveals));
    ASSERT_EQ(second.exitCode, 0) << second.err.constData();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"Skyvessel History.json"}));
    const QJsonArray listed = QJsonDocument::fromJson(readFile(file)).array();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0)[QStringLiteral("name")].toString(), QStringLiteral("no link.txt"));
    EXPECT_TRUE(listed.at(0)[QStringLiteral("url")].isNull());
    EXPECT_FALSE(QFile::exists(alerts));
}

TEST(SvtoolHistoryWindow, AnExportThatCannotBeWrittenAlertsAndLeavesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    makeHistory({{QStringLiteral("one.png"), QStringLiteral("https://x.test/1"), 1700000000000}});
    const QString out = makeFolder(QStringLiteral("read-only"));
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0500), 0);
    const QString alerts = home() + QStringLiteral("/ro-alerts.log");
    const QString reveals = home() + QStringLiteral("/ro-reveals.log");
    const ToolRun run = runProcess(
        programPath(QStringLiteral("svtool")),
        {QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--out"), out}, {},
        false, exportEnvironment(alerts, reveals));
    ::chmod(QFile::encodeName(out).constData(), 0700);
    EXPECT_NE(run.exitCode, 0);
    const QList<QByteArray> lines = readFile(alerts).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("could not be exported")) << lines.first().constData();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    EXPECT_FALSE(QFile::exists(reveals)) << "nothing is revealed";
}

} // namespace

TEST(HistoryWindowScript, DrivesTheSearchTheSidebarTheMenusAndClearing) {
    QList<Record> records;
    for (int i = 0; i < 13; ++i)
        records.append({QStringLiteral("file%1.%2").arg(i).arg(i % 3 ? "png" : "txt"),
                        QStringLiteral("https://d.test/%1").arg(i), 1700000000000 + i * 1000});
    makeHistory(records);
    ToolRun run = svtool({"history-window", "script", "sections; type png; count; return; count; clear; count"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), QStringLiteral("TAGS\nFILE TYPES\nCONNECTIONS\n13\n8\n13"));

    run = svtool({"history-window", "script", "sidebar txt; count; sidebar txt; count; menu 0"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QStringList lines = run.text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.mid(0, 2), QStringList({"5", "13"}));
    EXPECT_EQ(lines.value(2), QStringLiteral("file12.txt (disabled)"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Delete from Server"))) << run.out.constData();

    QStringList ids;
    for (int i = 1; i <= 13; ++i)
        ids << QStringLiteral("ID%1").arg(i, 4, 10, QLatin1Char('0'));
    run = svtool(QStringList{"history", "menu"} + ids);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    lines = run.text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 16) << run.out.constData();
    EXPECT_EQ(lines.at(10), QStringLiteral("3 more\u2026 (disabled)"));
    EXPECT_EQ(lines.mid(11), QStringList({"---", "Copy URLs", "Tags", "  No tags found. (disabled)", "---",
                                          "Delete 13 uploads\u2026"}));

    run = svtool({"history-window", "script", "select 2; selection; clear-history; count; selection"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    lines = run.text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << run.out.constData();
    EXPECT_EQ(lines.at(0), QStringLiteral("ID0012 ID0013"));
    EXPECT_EQ(lines.mid(1), QStringList({"0", "(none)"}));
    EXPECT_NE(svtool({"history-window", "script", "frobnicate"}).exitCode, 0);
}
