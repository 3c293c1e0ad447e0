#include "TestEnvironment.h"
#include "platform/FilePanel.h"
#include "platform/FolderPanel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;

namespace {

// Sets $SV_FILE_ANSWERS and $SV_FILE_LOG for one test.
struct AnswerFiles {
    explicit AnswerFiles(const QByteArray& answers) {
        static int n = 0;
        const QString folder = test::makeFolder(QStringLiteral("panel-%1").arg(++n));
        answersPath = folder + QStringLiteral("/answers.jsonl");
        logPath = folder + QStringLiteral("/log.jsonl");
        QFile file(answersPath);
        file.open(QIODevice::WriteOnly);
        file.write(answers);
        file.close();
        qputenv("SV_FILE_ANSWERS", answersPath.toUtf8());
        qputenv("SV_FILE_LOG", logPath.toUtf8());
    }
    ~AnswerFiles() {
        qunsetenv("SV_FILE_ANSWERS");
        qunsetenv("SV_FILE_LOG");
    }
    QList<QJsonObject> log() const {
        QList<QJsonObject> lines;
        for (const QByteArray& line : test::readFile(logPath).split('\n'))
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        return lines;
    }
    QString answersPath;
    QString logPath;
};

// Presents one request and waits for its answer; nullopt when no answer came.
std::optional<QString> ask(FilePanel& panel, const FilePanelRequest& request) {
    std::optional<QString> answer;
    int calls = 0;
    panel.present(request, [&](const QString& path) {
        answer = path;
        ++calls;
    });
    EXPECT_FALSE(answer.has_value()) << "a headless answer must come later, not inside present()";
    test::waitUntil([&] { return answer.has_value(); }, 5000);
    EXPECT_LE(calls, 1);
    return answer;
}

FilePanelRequest saveRequest(QStringList suffixes) {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = QStringLiteral("Save annotated image as…");
    request.suggestedName = QStringLiteral("shot.png");
    request.suffixes = std::move(suffixes);
    return request;
}

} // namespace

// Answers come in order; null, "cancel", a line that is not JSON and running out all cancel.
TEST(FilePanel, HeadlessAnswersComeInOrderAndEveryOtherFormCancels) {
    AnswerFiles files("\"/tmp/a.svconn\"\nnull\n\"cancel\"\n{not json\n\"/tmp/b\"\n");
    HeadlessFilePanel panel;
    FilePanelRequest open;
    open.title = QStringLiteral("Import");
    const QStringList expected = {QStringLiteral("/tmp/a.svconn"), QString(), QString(), QString(),
                                  QStringLiteral("/tmp/b"),        QString()};
    for (const QString& want : expected)
        EXPECT_EQ(ask(panel, open), want);
    const QList<QJsonObject> log = files.log();
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_EQ(log[0].value(QStringLiteral("mode")).toString(), QStringLiteral("open"));
    EXPECT_EQ(log[0].value(QStringLiteral("answer")).toString(), QStringLiteral("/tmp/a.svconn"));
    EXPECT_TRUE(log[1].value(QStringLiteral("answer")).isNull());
}

// A saved name without an allowed suffix gets the first; one with any of them (in any case) is
// kept.
TEST(FilePanel, SavedNamesGetTheFirstAllowedSuffix) {
    struct Case {
        QString answer;
        QStringList suffixes;
        QString expected;
    } cases[] = {
        {QStringLiteral("/d/out"), {QStringLiteral("png")}, QStringLiteral("/d/out.png")},
        {QStringLiteral("/d/out.PNG"), {QStringLiteral("png")}, QStringLiteral("/d/out.PNG")},
        {QStringLiteral("/d/out.jpg"),
         {QStringLiteral("png"), QStringLiteral("jpg")},
         QStringLiteral("/d/out.jpg")},
        {QStringLiteral("/d/out.png.txt"),
         {QStringLiteral("png")},
         QStringLiteral("/d/out.png.txt.png")},
        {QStringLiteral("/d/any.name"), {}, QStringLiteral("/d/any.name")},
        {QString(), {QStringLiteral("png")}, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePanel::withAllowedSuffix(c.answer, c.suffixes), c.expected) << c.answer.toStdString();
        FixedFilePanel fixed(c.answer);
        QString got = QStringLiteral("unset");
        fixed.present(saveRequest(c.suffixes), [&](const QString& path) { got = path; });
        EXPECT_EQ(got, c.expected) << c.answer.toStdString();
    }
    AnswerFiles files("\"/d/report\"\n");
    HeadlessFilePanel panel;
    EXPECT_EQ(ask(panel, saveRequest({QStringLiteral("png")})), QStringLiteral("/d/report.png"));
    EXPECT_EQ(files.log().value(0).value(QStringLiteral("suggestedName")).toString(),
              QStringLiteral("shot.png"));
}

// The folder panel asks the file panel, so headless folder requests are answered from the file.
TEST(FilePanel, TheFolderPanelIsAnsweredThroughTheFilePanel) {
    AnswerFiles files("\"/srv/exports\"\n");
    FilePanel::setShared(nullptr);
    FolderPanel::setShared(nullptr);
    std::optional<QString> folder;
    FolderPanel::shared()->chooseFolder(QStringLiteral("Export to"), QString(),
                                        [&](const QString& path) { folder = path; });
    test::waitUntil([&] { return folder.has_value(); }, 5000);
    EXPECT_EQ(folder, QStringLiteral("/srv/exports"));
    EXPECT_EQ(files.log().value(0).value(QStringLiteral("mode")).toString(),
              QStringLiteral("folder"));
}
