// svtool's views of the scheduled deletions and of the activity log, as their windows list them:
// soonest and newest first, searched as the windows search; and the emptying of the log, read
// back by another plist reader.
#include "Svtool.h"
#include "store/ActivityLog.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QStringList field(const QByteArray& json, const QString& name) {
    QStringList out;
    for (const QJsonValue& row : QJsonDocument::fromJson(json).array())
        out << row.toObject().value(name).toString();
    return out;
}

TEST(SvtoolScheduled, ListsSoonestFirstSearchesAndShrinksWhenOneIsCancelled) {
    {
        HistoryStore store;
        ASSERT_TRUE(store.initCoreData());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& [name, days] : {std::pair{QStringLiteral("a.png"), 5}, std::pair{QStringLiteral("b.txt"), 1},
                                         std::pair{QStringLiteral("c.gif"), 3}, std::pair{QStringLiteral("plain.png"), 0}}) {
            auto u = store.newUpload();
            u->identifier = QStringLiteral("id-") + name;
            u->originalFilename = name;
            u->url = QStringLiteral("https://x.test/") + name;
            u->date = now;
            if (days) {
                u->autodeleteType = 1;
                u->autodeleteDate = now.addDays(days);
            }
        }
        ASSERT_TRUE(store.save());
    }
    const ToolRun all = svtool({"history", "scheduled", "--json"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(field(all.out, "identifier"), (QStringList{"id-b.txt", "id-c.gif", "id-a.png"}));

    const ToolRun png = svtool({"history", "scheduled", "--search", "PNG", "--json"});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    EXPECT_EQ(field(png.out, "identifier"), QStringList{"id-a.png"});

    const ToolRun cancel = svtool({"autodelete", "cancel", "id-c.gif"});
    ASSERT_EQ(cancel.exitCode, 0) << cancel.err.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        const ToolRun row = runProgram(QStringLiteral("sqlite3"),
                                       {HistoryStore::storeUrl(), "select autodeleteType, autodeleteDate is null from "
                                                                  "Upload where identifier='id-c.gif'"});
        EXPECT_EQ(row.text(), QStringLiteral("0|1")) << row.err.toStdString();
    }
    EXPECT_EQ(field(svtool({"history", "scheduled", "--json"}).out, "identifier"),
              (QStringList{"id-b.txt", "id-a.png"}));
}

TEST(SvtoolActivity, ListsNewestFirstSearchesByMessageOrLinkAndClears) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto event = [&start](int minute, qint64 type, const QString& message, const QString& url) {
        return ActivityLogEvent(QUuid::createUuid(), start.addSecs(minute * 60), type, message,
                                QStringLiteral("u%1").arg(minute), url);
    };
    ASSERT_TRUE(ActivityLog::sharedInstance().saveEventsToPlist(
        {event(1, 1, QStringLiteral("a.png uploaded"), QStringLiteral("https://x.test/a.png")),
         event(2, 2, QStringLiteral("a.png has been deleted from Files"), QString()),
         event(3, 1, QStringLiteral("b.png uploaded"), QStringLiteral("https://x.test/DELETED-later")),
         event(4, 3, QStringLiteral("b.png has been Deleted from history"), QString())}));

    const ToolRun all = svtool({"activity", "list", "--json"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(field(all.out, "uploadId"), (QStringList{"u4", "u3", "u2", "u1"}));
    const ToolRun deleted = svtool({"activity", "list", "--search", "deleted", "--json"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_EQ(field(deleted.out, "uploadId"), (QStringList{"u4", "u3", "u2"}));

    const ToolRun cleared = svtool({"activity", "clear"});
    ASSERT_EQ(cleared.exitCode, 0) << cleared.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(svtool({"activity", "list", "--json"}).out).array().size(), 0);
    // Another reader sees a keyed archive whose root list holds nothing.
    if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        const ToolRun read = runProgram(
            QStringLiteral("python3"),
            {"-c",
             "import plistlib, sys\n"
             "a = plistlib.load(open(sys.argv[1], 'rb'))\n"
             "o = a['$objects']\n"
             "root = o[a['$top']['root'].data]\n"
             "print(a['$archiver'], len(root['NS.objects']))\n",
             ActivityLog::sharedInstance().filePath()});
        EXPECT_EQ(read.text(), QStringLiteral("NSKeyedArchiver 0")) << read.err.toStdString();
    }
    EXPECT_NE(svtool({"activity", "wipe"}).exitCode, 0);
}

} // namespace
