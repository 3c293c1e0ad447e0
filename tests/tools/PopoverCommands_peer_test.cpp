// svtool popover: the popover's list as the application would build it from the stored history,
// `queue`, `aborted` and a running upload; its relative dates, progress line and hover panel.
// (A peer test: the connections it counts are read through the session keyring.)
#include "tools/Svtool.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

namespace {

QJsonObject dump(const QStringList& extra = {}) {
    const test::ToolRun run = svtool(
        QStringList{QStringLiteral("popover"), QStringLiteral("dump"), QStringLiteral("--json")} +
        extra);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QJsonDocument::fromJson(run.out).object();
}

void ok(const QStringList& arguments) {
    const test::ToolRun run = svtool(arguments);
    ASSERT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << run.err.constData();
}

QStringList rowKinds(const QJsonObject& list) {
    QStringList out;
    for (const QJsonValue& row : list.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject r = row.toObject();
        QString line = r.value(QStringLiteral("kind")).toString();
        if (r.contains(QStringLiteral("title")) && line != QLatin1String("finished"))
            line += QLatin1Char(' ') + r.value(QStringLiteral("title")).toString();
        out << line;
    }
    return out;
}

int frameValue(const QJsonObject& list, int row, const char* field) {
    return list.value(QStringLiteral("rows"))
        .toArray()
        .at(row)
        .toObject()
        .value(QStringLiteral("frame"))
        .toObject()
        .value(QLatin1String(field))
        .toInt();
}

TEST(PopoverCommand, TheListFromTheEmptyStatesToAllFourSources) {
    EXPECT_EQ(dump().value(QStringLiteral("emptyState")).toString(),
              QStringLiteral("NoUploadsView"));
    ok({"connections", "add", "sftp", "--name", "Server", "--field", "host=127.0.0.1"});
    EXPECT_EQ(dump().value(QStringLiteral("emptyState")).toString(),
              QStringLiteral("NoUploadsView2"));

    ok({"history", "generate", "--rows", "1", "--seed", "1"});
    QJsonObject one = dump();
    EXPECT_EQ(one.value(QStringLiteral("emptyState")).toString(), QString());
    EXPECT_EQ(frameValue(one, 0, "y"), 215);
    EXPECT_EQ(frameValue(one, 0, "width"), 334);

    ok({"history", "generate", "--rows", "3", "--seed", "2"});
    ok({"defaults", "write", "popupHistoryCondensed", "true", "--type", "bool"});
    QJsonObject four = dump();
    EXPECT_EQ(four.value(QStringLiteral("rowHeight")).toInt(), 36);
    EXPECT_EQ(frameValue(four, 3, "y"), 38) << "the bottom row of four condensed ones";
    ok({"defaults", "write", "popupHistoryCondensed", "false", "--type", "bool"});

    ok({"history", "generate", "--rows", "8", "--seed", "3"});
    ok({"defaults", "write", "queue", R"(["/tmp/A.png", "/tmp/B.png"])", "--type", "json"});
    ok({"defaults", "write", "aborted", R"([{"path": "/tmp/X.pdf", "connectionId": "k1"}])",
        "--type", "json"});
    const QString running = test::home() + QStringLiteral("/run.json");
    QFile file(running);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"filename": "run.mov", "originalFilename": "/tmp/run.mov", "inProgress": true,
                 "date": "2026-01-01T00:00:00Z", "size": 1000000})");
    file.close();
    QStringList expected{QStringLiteral("running run.mov"), QStringLiteral("queued B.png"),
                         QStringLiteral("queued A.png"), QStringLiteral("aborted X.pdf")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("finished");
    expected << QStringLiteral("footer");
    for (const char* condensed : {"false", "true"}) {
        SCOPED_TRACE(condensed);
        ok({"defaults", "write", "popupHistoryCondensed", condensed, "--type", "bool"});
        const QJsonObject all = dump({QStringLiteral("--in-progress"), running});
        EXPECT_EQ(rowKinds(all), expected);
        const int h = all.value(QStringLiteral("rowHeight")).toInt();
        EXPECT_EQ(h, QLatin1String(condensed) == QLatin1String("true") ? 36 : 59);
        EXPECT_EQ(all.value(QStringLiteral("documentHeight")).toInt(), 15 * h - (h - 35));
        EXPECT_EQ(frameValue(all, 14, "height"), 35);
        EXPECT_EQ(frameValue(all, 14, "y"), 0);
        EXPECT_EQ(all.value(QStringLiteral("queue")).toString(), QStringLiteral("2"));
    }
}

TEST(PopoverCommand, DatesProgressAndThePanelsFrame) {
    const struct {
        QStringList arguments;
        const char* out;
    } cases[] = {
        {{"relative-date", "4"}, "Just now"},
        {{"relative-date", "59"}, "59 seconds ago"},
        {{"relative-date", "60"}, "A minute ago"},
        {{"relative-date", "86400"}, "Yesterday"},
        {{"relative-date", "604800"}, "Last week"},
        {{"relative-date", "120", "--short"}, "2m"},
        {{"progress", "--size", "1000000", "--fraction", "0.5", "--elapsed", "120"},
         "500 KB / 1 MB - 2m remaining"},
        {{"progress", "--size", "0", "--fraction", "0.5", "--elapsed", "120"}, "Zero KB / Zero KB"},
        {{"preview-frame", "1000x500"}, "x 0 y 0 440 × 230"},
        {{"preview-frame", "400x800"}, "x 0 y 0 160 × 360"},
        {{"preview-frame", "300x20"}, "x 10 y 0 280 × 35"},
    };
    for (const auto& c : cases) {
        const test::ToolRun run = svtool(QStringList{QStringLiteral("popover")} + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(QString::fromUtf8(run.out).trimmed(), QString::fromUtf8(c.out))
            << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.out.contains("nan") || run.out.contains("inf"));
    }
    for (const QStringList& bad :
         {QStringList{"relative-date", "soon"}, QStringList{"preview-frame", "big"},
          QStringList{"progress", "--size", "x", "--fraction", "0.5"}, QStringList{"nosuch"}})
        EXPECT_EQ(svtool(QStringList{QStringLiteral("popover")} + bad).exitCode, 1)
            << bad.join(u' ').toStdString();
    EXPECT_EQ(svtool({"defaults", "write", "queue", "[not json", "--type", "json"}).exitCode, 1);
}

TEST(PopoverCommand, TheStatusAreaFollowsTheNotificationsInTurn) {
    const auto status = [](const QStringList& posts) {
        QStringList arguments{QStringLiteral("popover"), QStringLiteral("status")};
        for (const QString& post : posts)
            arguments << QStringLiteral("--post") << post;
        const test::ToolRun run = svtool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        return QJsonDocument::fromJson(run.out).object();
    };
    QJsonObject uploading =
        status({R"(setUploadPercentage:{"percentage": 40})",
                R"(setStatus:{"text": "Successfully deleted!", "animated": false})"});
    EXPECT_TRUE(uploading.value(QStringLiteral("ringVisible")).toBool());
    EXPECT_DOUBLE_EQ(uploading.value(QStringLiteral("ringProgress")).toDouble(), 0.4);
    EXPECT_FALSE(uploading.value(QStringLiteral("statusAnimated")).toBool());
    EXPECT_EQ(uploading.value(QStringLiteral("statusText")).toString(),
              QStringLiteral("Successfully deleted!"));
    QJsonObject ended =
        status({R"(setUploadPercentage:{"percentage": 40})", QStringLiteral("uploadEndDone")});
    EXPECT_FALSE(ended.value(QStringLiteral("ringVisible")).toBool());
    EXPECT_TRUE(ended.value(QStringLiteral("tickVisible")).toBool());
    QJsonObject recording = status({R"(popupUpdateRecording:{"text": " 1:00:05"})"});
    EXPECT_TRUE(recording.value(QStringLiteral("recordingVisible")).toBool());
    EXPECT_EQ(recording.value(QStringLiteral("recordingText")).toString(),
              QStringLiteral(" 1:00:05"));
    EXPECT_FALSE(
        status({R"(popupUpdateRecording:{"text": " 00:01"})", QStringLiteral("popupHideRecording")})
            .value(QStringLiteral("recordingVisible"))
            .toBool());
    EXPECT_EQ(svtool({"popover", "status", "--post", "setStatus:[1]"}).exitCode, 1);
}

} // namespace
