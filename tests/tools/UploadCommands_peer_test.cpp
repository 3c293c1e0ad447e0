// svtool upload --dry-run: the prepared context of each file, nothing transferred.
#include "Svtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <future>
#include <gtest/gtest.h>
#include <vector>

using namespace sv::test;

TEST(UploadCommand, AFoldersDryRunIsAZipInTheApplicationFolderWithOnlyTheFolderInside) {
    ToolRun add = svtool({"connections", "add", "sftp", "--name", "dry"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    writeFile(QStringLiteral("Album/one.txt"), "1");
    writeFile(QStringLiteral("Album/inner/two.txt"), "2");
    const QString single = writeFile(QStringLiteral("note.txt"), "n");

    ToolRun run = svtool({"upload", "--dry-run", "--connection", add.text(), home() + "/Album", single, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray contexts = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(contexts.size(), 2);
    const QJsonObject folder = contexts.at(0).toObject();
    const QString zip = folder.value("pathToUpload").toString();
    EXPECT_TRUE(zip.startsWith(home() + "/.local/share/Skyvessel 5/")) << zip.toStdString();
    EXPECT_TRUE(zip.endsWith("/Album.zip"));
    EXPECT_EQ(folder.value("extension").toString(), "zip");
    ToolRun list = runProgram(QStringLiteral("unzip"), {"-Z1", zip});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList entries = list.text().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains("Album/one.txt"));
    EXPECT_TRUE(entries.contains("Album/inner/two.txt"));
    for (const QString& e : entries)
        EXPECT_TRUE(e.startsWith("Album/")) << e.toStdString();

    const QJsonObject note = contexts.at(1).toObject();
    EXPECT_EQ(note.value("remoteName").toString().section('.', -1), "txt");
    EXPECT_EQ(note.value("fileSize").toInteger(), 1);
    EXPECT_FALSE(run.out.contains("password"));
}

TEST(UploadCommand, BadInputGivesOneLineAndFailure) {
    const QList<QStringList> cases = {
        {"upload"},
        {"upload", "--dry-run"},
        {"upload", "--dry-run", "/no/such/file"},
        {"upload", "--dry-run", "--connection", "missing", "/etc/hostname"},
    };
    for (const QStringList& args : cases) {
        ToolRun run = svtool(args);
        EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_EQ(run.err.trimmed().count('\n'), 0) << run.err.toStdString();
    }
    // No connection at all: the upload is not prepared and the tool says why.
    ToolRun none = svtool({"upload", "--dry-run", writeFile("x.txt", "x")});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.err.contains("You have not yet created a connection")) << none.err.toStdString();
}

namespace {

QProcessEnvironment withLocalBranch() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
    return env;
}

ToolRun localTool(const QStringList& arguments) {
    return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false, withLocalBranch());
}

} // namespace

TEST(UploadCommand, AnUploadEndsInTheHistoryAndTheActivityLogAndTheExitStatusSaysSo) {
    const QString out = home() + "/published";
    ToolRun add = localTool({"connections", "add", "local", "--name", "Here", "--field", "savePath=" + out});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString png = writeFile(QStringLiteral("a.png"), "\x89PNG not really");

    ToolRun run = localTool({"upload", "--connection", add.text(), png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), png + " -> file://" + out + "/a.png");
    EXPECT_EQ(readFile(out + "/a.png"), readFile(png));

    const QString data = home() + "/.local/share/Skyvessel 5/";
    // Once svtool has ended the file alone holds the history (a copy of it too), readable by
    // the user only.
    const QString copy = home() + "/History copy.sqlite";
    ASSERT_TRUE(QFile::copy(data + "History.sqlite", copy));
    ToolRun tables = runProgram(QStringLiteral("sqlite3"), {copy, ".tables"});
    EXPECT_TRUE(tables.text().split(QRegularExpression("\\s+")).contains("Upload"))
        << tables.text().toStdString();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = data + "History.sqlite" + suffix;
        if (QFileInfo::exists(file)) {
            EXPECT_EQ(runProgram(QStringLiteral("stat"), {"-c", "%a", file}).text(), "600")
                << suffix;
        }
    }
    ToolRun row = runProgram(QStringLiteral("sqlite3"),
                             {data + "History.sqlite", "select length(identifier), originalFilename, isImage from Upload"});
    EXPECT_EQ(row.text(), "32|a.png|1") << row.err.toStdString();
    // The activity log is a keyed archive that other tools read too.
    ToolRun events = runProgram(
        QStringLiteral("python3"),
        {"-c", "import plistlib,sys\n"
               "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
               "o = d['$objects']\n"
               "for e in o[o[d['$top']['root']]['NS.objects'][0]:][:1]:\n"
               "    print(e['type'], o[e['message']])",
         data + "activitylog.data"});
    EXPECT_EQ(events.text(), "1 a.png has been uploaded to Here") << events.err.toStdString();
    ToolRun payload = svtool({"history", "payload", "--last"});
    EXPECT_TRUE(payload.out.startsWith("bplist00"));

    // A folder that cannot be made: the upload fails, the exit status says so, the history stays.
    writeFile(QStringLiteral("blocker"), "a file, not a folder");
    ToolRun bad = localTool({"connections", "add", "local", "--name", "Blocked", "--field",
                             "savePath=" + home() + "/blocker/inside"});
    ToolRun failed = localTool({"upload", "--connection", bad.text(), png});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("could not be uploaded")) << failed.err.toStdString();
    ToolRun rows = runProgram(QStringLiteral("sqlite3"), {data + "History.sqlite", "select count(*) from Upload"});
    EXPECT_EQ(rows.text(), "1");
}

TEST(UploadCommand, ParallelUploadProcessesEachLeaveOneRecordAndOneEvent) {
    const QString out = home() + "/published";
    ToolRun add = localTool({"connections", "add", "local", "--name", "Here", "--field", "savePath=" + out});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // Four processes start on a history that does not exist yet, five files each.
    constexpr int kProcesses = 4, kFilesEach = 5;
    std::vector<std::future<ToolRun>> runs;
    for (int p = 0; p < kProcesses; ++p) {
        QStringList args{"upload", "--connection", add.text()};
        for (int f = 0; f < kFilesEach; ++f)
            args << writeFile(QStringLiteral("in/p%1-%2.txt").arg(p).arg(f), QByteArray(100 + f, 'x'));
        runs.push_back(std::async(std::launch::async, [args] { return localTool(args); }));
    }
    for (auto& run : runs) {
        const ToolRun r = run.get();
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    const QString data = home() + "/.local/share/Skyvessel 5/";
    ToolRun rows = runProgram(QStringLiteral("sqlite3"), {data + "History.sqlite", "select identifier from Upload"});
    ASSERT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    const QStringList records = rows.text().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(records.size(), kProcesses * kFilesEach);

    ToolRun list = svtool({"activity", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    QSet<QString> eventRecords;
    for (const QJsonValue& event : QJsonDocument::fromJson(list.out).array())
        eventRecords.insert(event.toObject().value("uploadId").toString());
    EXPECT_EQ(QJsonDocument::fromJson(list.out).array().size(), kProcesses * kFilesEach);
    EXPECT_EQ(eventRecords, QSet<QString>(records.begin(), records.end())) << "one event per record";
}

TEST(UploadCommand, AlertsAreLoggedAndAnsweredLikeInEveryHeadlessRun) {
    const QString log = home() + "/alerts.jsonl";
    QProcessEnvironment env = withLocalBranch();
    env.insert("SV_ALERT_LOG", log);
    env.insert("SV_ALERT_ANSWERS",
               writeFile("answers.json", R"({"upload.noConnection": "Open Preferences"})"));
    const auto alerts = [&log] {
        QList<QJsonObject> lines;
        for (const QByteArray& line : readFile(log).split('\n'))
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        return lines;
    };
    const QString tool = programPath(QStringLiteral("svtool"));
    const QString file = writeFile(QStringLiteral("x.txt"), "x");

    // No connection yet: the refusal is answered from the answers file, and still printed.
    ToolRun none = runProcess(tool, {"upload", file}, {}, false, env);
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.err.contains("You have not yet created a connection"))
        << none.err.toStdString();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().at(0).value("id").toString(), "upload.noConnection");
    EXPECT_EQ(alerts().at(0).value("answer").toString(), "Open Preferences");

    // A failed transfer adds its alert.
    writeFile(QStringLiteral("blocker"), "a file, not a folder");
    ToolRun add = runProcess(tool,
                             {"connections", "add", "local", "--name", "Blocked", "--field",
                              "savePath=" + home() + "/blocker/inside"},
                             {}, false, env);
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    ToolRun failed = runProcess(tool, {"upload", "--connection", add.text(), file}, {}, false, env);
    EXPECT_EQ(failed.exitCode, 1);
    ASSERT_EQ(alerts().size(), 2);
    const QString title = alerts().at(1).value("title").toString();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_TRUE(failed.err.contains(title.toUtf8())) << failed.err.toStdString();
    // The details the alert points to are in the log files.
    EXPECT_TRUE(failed.err.contains(qgetenv("XDG_STATE_HOME") + "/Skyvessel 5/logs"))
        << failed.err.toStdString();
    EXPECT_FALSE(QDir(qEnvironmentVariable("XDG_STATE_HOME") + "/Skyvessel 5/logs")
                     .entryList({"*.log"}, QDir::Files)
                     .isEmpty());
}
