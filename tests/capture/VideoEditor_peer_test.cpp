// The trim editor in the running application: opened by name on a movie of ffmpeg's test
// source, Control-S saves through the file panel's answers a passthrough copy of the whole
// movie, the movie itself is refused as the target, and closing an editor of a movie that is
// not a fresh conversion leaves the movie where it was.
#include "CaptureDesktop.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonObject>

using namespace sv::test;

namespace {

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

class VideoEditor : public CaptureDesktop {
protected:
    void SetUp() override {
        m_movies = makeFolder(QStringLiteral("movies"));
        m_answers = home() + QStringLiteral("/file-answers.jsonl");
        startDesktop(QStringLiteral("1440x900"),
                     {{QStringLiteral("SV_FILE_ANSWERS"), m_answers},
                      {QStringLiteral("SV_FILE_LOG"), home() + QStringLiteral("/files.jsonl")}});
        if (IsSkipped() || HasFatalFailure())
            return;
        startApp();
    }
    QString movie(const QString& name) {
        const QString path = m_movies + QLatin1Char('/') + name;
        const ProcessRun made =
            run(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                           "testsrc=duration=3:size=640x360:rate=25", "-c:v",
                                           "libx264", "-pix_fmt", "yuv420p", "-y", path});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return path;
    }
    void answerSave(const QStringList& targets) {
        QFile f(m_answers);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& t : targets)
            f.write("\"" + t.toUtf8() + "\"\n");
    }
    // The editor's window; empty when none is shown.
    QString visibleEditor() {
        return xdotool({"search", "--onlyvisible", "--name", "^Screen Recording$"})
            .text()
            .section('\n', 0, 0);
    }
    QString editorWindow() {
        QString id;
        waitUntil([&] { return !(id = visibleEditor()).isEmpty(); }, 20000);
        return id;
    }
    void press(const QString& window, const char* keys) {
        ASSERT_TRUE(focusForKeys(m_env, window.toULongLong()));
        xdotool({"key", "--window", window, keys});
    }
    QString probe(const QString& file, const char* entries) {
        return run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0",
                                               "-show_entries", entries, "-of", "csv=p=0", file})
            .text();
    }

    QString m_movies, m_answers;
};

} // namespace

TEST_F(VideoEditor, ControlSSavesAPassthroughOfTheWholeMovieAndRefusesTheMovieItself) {
    const QString shown = movie(QStringLiteral("f.mp4"));
    const QByteArray before = sha(shown);
    const QString target = m_movies + QStringLiteral("/saved.mp4");
    answerSave({target, shown});
    ASSERT_EQ(app({"--show", "video-editor:" + shown}).exitCode, 0);
    const QString window = editorWindow();
    ASSERT_FALSE(window.isEmpty()) << m_log.toStdString();

    press(window, "ctrl+s");
    ASSERT_TRUE(waitUntil([&] { return !probe(target, "stream=codec_name").isEmpty(); }, 30000))
        << m_log.toStdString();
    EXPECT_EQ(probe(target, "stream=codec_name,width,height"),
              probe(shown, "stream=codec_name,width,height"));
    EXPECT_NEAR(probe(target, "format=duration").toDouble(),
                probe(shown, "format=duration").toDouble(), 0.1);

    // Ctrl+Shift+S is no save; the second answer, the movie itself, is refused.
    press(window, "ctrl+shift+s");
    press(window, "ctrl+s");
    EXPECT_TRUE(waitUntil(
        [&] {
            return QFile(home() + QStringLiteral("/alerts.jsonl")).exists() &&
                   readFile(home() + QStringLiteral("/alerts.jsonl"))
                       .contains("videoEditorSaveOverSelf");
        },
        20000))
        << m_log.toStdString();
    EXPECT_EQ(sha(shown), before);

    // Closing an editor of a movie it did not make leaves the movie.
    press(window, "ctrl+w");
    EXPECT_TRUE(waitUntil([&] { return visibleEditor().isEmpty(); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(shown));
    EXPECT_EQ(sha(shown), before);
}

TEST_F(VideoEditor, ControlUUploadsTheMovieThroughTheDelegateAndKeepsIt) {
    const QString shown = movie(QStringLiteral("g.mp4"));
    const int before = historyRows();
    ASSERT_EQ(app({"--show", "video-editor", shown}).exitCode, 0);
    const QString window = editorWindow();
    ASSERT_FALSE(window.isEmpty()) << m_log.toStdString();
    press(window, "ctrl+u");
    // Untrimmed, an MP4 goes as it is.
    ASSERT_TRUE(waitUntil([&] { return historyRows() == before + 1; }, 30000))
        << m_log.toStdString();
    EXPECT_TRUE(waitUntil([&] { return visibleEditor().isEmpty(); }, 10000));
    EXPECT_EQ(sha(m_out + QStringLiteral("/g.mp4")), sha(shown));
    EXPECT_TRUE(QFileInfo::exists(shown));
}

TEST_F(VideoEditor, UploadingAMovieOpenedByNameThatNeedsAConversionLeavesTheMovie) {
    // A QuickTime movie is converted to MP4 before it goes; the movie itself is the user's.
    const QString shown = movie(QStringLiteral("mine.mov"));
    const QByteArray before = sha(shown);
    const int rows = historyRows();
    ASSERT_EQ(app({"--show", "video-editor:" + shown}).exitCode, 0);
    const QString window = editorWindow();
    ASSERT_FALSE(window.isEmpty()) << m_log.toStdString();
    press(window, "ctrl+u");
    ASSERT_TRUE(waitUntil([&] { return historyRows() == rows + 1; }, 60000)) << m_log.toStdString();
    const QStringList published = QDir(m_out).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    ASSERT_EQ(published.size(), 1);
    EXPECT_NEAR(probe(m_out + QLatin1Char('/') + published.first(), "format=duration").toDouble(),
                3.0, 0.2);
    EXPECT_TRUE(QFileInfo::exists(shown)) << m_log.toStdString();
    EXPECT_EQ(sha(shown), before);
}
