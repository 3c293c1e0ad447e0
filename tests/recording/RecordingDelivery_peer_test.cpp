// A finished recording's road through svtool with a `local` connection: converted by ffmpeg or
// the in-process re-encoder, cut, handed to a floating capture or uploaded; a damaged movie asks
// whether to upload the movie itself; the GIF road with its palette and its ffmpeg check.
// Movies are made by ffmpeg's test source; results are checked with ffprobe.
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

struct Probe {
    QString format;
    QString codec;
    double duration = 0;
    double fps = 0;
};

Probe probe(const QString& file) {
    const ProcessRun run = runProcess(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-select_streams", "v:0", "-show_entries",
         "format=format_name,duration:stream=codec_name,avg_frame_rate", "-of", "json", file});
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    const QJsonObject stream = o.value("streams").toArray().at(0).toObject();
    const QStringList rate = stream.value("avg_frame_rate").toString().split('/');
    Probe p{o.value("format").toObject().value("format_name").toString(),
            stream.value("codec_name").toString(),
            o.value("format").toObject().value("duration").toString().toDouble(), 0};
    if (rate.size() == 2 && rate[1].toDouble() > 0)
        p.fps = rate[0].toDouble() / rate[1].toDouble();
    return p;
}

class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_alertLog = home() + "/alerts-" + testName() + ".jsonl";
        m_env.insert("SV_ALERT_LOG", m_alertLog);
        m_out = makeFolder("published-" + testName());
        m_dir = makeFolder("movies-" + testName());
        // Each test starts from the same settings and one connection of its own.
        for (const char* key : {"useFfmpegToConvert", "showVideoEditor", "useHqGifConversion",
                                "debug_keepScreenRecordings", "ffmpegCandidatePaths"})
            tool({"defaults", "delete", key});
        tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
        const ProcessRun add = tool(
            {"connections", "add", "local", "--name", testName(), "--field", "savePath=" + m_out});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        ASSERT_EQ(tool({"connections", "active", add.text()}).exitCode, 0);
    }
    static QString testName() {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .section('/', 0, 0);
    }
    ProcessRun tool(const QStringList& args, int timeoutMs = 120000) {
        return runProcess(programPath("svtool"), args, {}, false, m_env, timeoutMs);
    }
    // A movie of the test source with sound: 320 × 240 at 25 frames per second.
    QString movie(const QString& name, double seconds = 3) {
        const QString path = m_dir + "/" + name;
        const ProcessRun run = runProcess(
            "ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                       QString("testsrc=duration=%1:size=320x240:rate=25").arg(seconds), "-f",
                       "lavfi", "-i", QString("sine=duration=%1").arg(seconds), "-c:v", "libx264",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-y", path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }
    QStringList published() const { return QDir(m_out).entryList(QDir::Files, QDir::Name); }
    int historyRows() {
        return QJsonDocument::fromJson(tool({"history", "list", "--json"}).out).array().size();
    }
    QList<QJsonObject> alerts() const {
        QList<QJsonObject> out;
        QFile f(m_alertLog);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    static int leftConversions() {
        return QDir(home() + "/.local/share/Skyvessel 5")
            .entryList({"Screen-Recording-*"}, QDir::Files)
            .size();
    }
    void answer(const QByteArray& json) {
        const QString path = writeFile("answers-" + testName() + ".json", json);
        m_env.insert("SV_ALERT_ANSWERS", path);
    }

    QProcessEnvironment m_env;
    QString m_alertLog, m_out, m_dir;
};

} // namespace

TEST_F(Delivery, EachConverterTurnsTheMovieIntoOneUploadedH264Mp4AndRemovesTheMovie) {
    for (const char* ffmpeg : {"true", "false"}) {
        SCOPED_TRACE(ffmpeg);
        tool({"defaults", "write", "useFfmpegToConvert", ffmpeg, "--type", "bool"});
        const QString mov = movie("r.mov");
        const int before = historyRows();
        const QStringList had = published();
        const ProcessRun run = tool({"recording-deliver", mov});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(historyRows(), before + 1);
        EXPECT_FALSE(QFileInfo::exists(mov));
        QStringList added = published();
        for (const QString& f : had)
            added.removeOne(f);
        ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
        // Named by the capture template, which keeps the extension.
        EXPECT_TRUE(added[0].endsWith(".mp4")) << added[0].toStdString();
        const Probe p = probe(m_out + "/" + added[0]);
        EXPECT_TRUE(p.format.contains("mp4")) << p.format.toStdString();
        EXPECT_EQ(p.codec, "h264");
        EXPECT_NEAR(p.duration, 3.0, 0.1);
        QFile::remove(m_out + "/" + added[0]);
    }
}

TEST_F(Delivery, ATrimCutsTheRangeAndAnMp4WithoutTrimIsUploadedUnchanged) {
    for (const char* ffmpeg : {"true", "false"}) {
        SCOPED_TRACE(ffmpeg);
        tool({"defaults", "write", "useFfmpegToConvert", ffmpeg, "--type", "bool"});
        const ProcessRun cut = tool({"recording-deliver", movie("long.mov", 5), "--trim", "1:2"});
        ASSERT_EQ(cut.exitCode, 0) << cut.err.toStdString();
        ASSERT_EQ(published().size(), 1);
        EXPECT_NEAR(probe(m_out + "/" + published()[0]).duration, 2.0, 0.15);
        QFile::remove(m_out + "/" + published()[0]);
    }
    // Only a lower-case ".mp4" counts as converted already.
    const QString capitals = movie("R.MP4");
    ASSERT_EQ(tool({"recording-deliver", capitals}).exitCode, 0);
    ASSERT_EQ(published().size(), 1);
    EXPECT_NE(published()[0], "R.MP4");
    EXPECT_FALSE(QFileInfo::exists(capitals));
    QFile::remove(m_out + "/" + published()[0]);
    // An MP4 without a range goes as it is, under its own name, and stays where it was.
    const QString mp4 = movie("r.mp4");
    const ProcessRun run = tool({"recording-deliver", mp4});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(published(), QStringList{"r.mp4"});
    EXPECT_EQ(runProcess("cmp", {mp4, m_out + "/r.mp4"}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(mp4));
}

TEST_F(Delivery, TheFloatingWindowWinsOverTheEditorAndNothingIsUploaded) {
    tool({"secure", "write", "screenshot_floating", "true", "--type", "bool"});
    tool({"defaults", "write", "showVideoEditor", "true", "--type", "bool"});
    const int before = historyRows();
    const auto entries = [&] {
        return QJsonDocument::fromJson(tool({"floating", "list", "--json"}).out).array();
    };
    const int had = entries().size();
    const ProcessRun run = tool({"recording-deliver", movie("r.mov")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray now = entries();
    ASSERT_EQ(now.size(), had + 1);
    const QJsonObject entry = now.last().toObject();
    EXPECT_EQ(entry.value("type").toInt(), 1);
    EXPECT_TRUE(entry.value("file").toString().endsWith(".mp4"));
    EXPECT_TRUE(QFileInfo::exists(entry.value("file").toString()));
    EXPECT_EQ(historyRows(), before);

    // The editor's turn once floating captures are off; --ignore-floating skips both.
    tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
    const ProcessRun editor = tool({"recording-deliver", movie("e.mov")});
    EXPECT_TRUE(editor.text().startsWith("video editor: ")) << editor.text().toStdString();
    EXPECT_EQ(historyRows(), before);
    const ProcessRun direct = tool({"recording-deliver", movie("d.mov"), "--ignore-floating"});
    ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
    EXPECT_EQ(historyRows(), before + 1);
}

TEST_F(Delivery, ADamagedMovieAsksAndUploadsTheMovieOrDeletesIt) {
    const QByteArray whole = readFile(movie("whole.mov"));
    struct Case {
        const char* ffmpeg;
        const char* answer;
        bool uploaded;
    };
    const Case cases[] = {{"true", "Upload .mov", true},
                          {"false", "Upload .mov", true},
                          {"true", "Cancel", false},
                          {"false", "Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ffmpeg) + " " + c.answer);
        tool({"defaults", "write", "useFfmpegToConvert", c.ffmpeg, "--type", "bool"});
        QFile::remove(m_alertLog);
        answer(QString("{\"recordingConversionFailed\": \"%1\"}").arg(c.answer).toUtf8());
        // The header and the first pictures; the index at the end is missing.
        const QString mov = writeFile("movies-" + testName() + "/r.mov", whole.left(3000));
        const int before = historyRows();
        const int conversions = leftConversions();
        const ProcessRun run = tool({"recording-deliver", mov});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto logged = alerts();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].value("title").toString(),
                  "Skyvessel was unable to convert the screen recording to MP4");
        EXPECT_EQ(logged[0].value("text").toString().contains("FFmpeg binary"),
                  QString(c.ffmpeg) == "true");
        EXPECT_EQ(historyRows(), before + (c.uploaded ? 1 : 0));
        EXPECT_EQ(published().contains("r.mov"), c.uploaded);
        EXPECT_EQ(QFileInfo::exists(mov), c.uploaded) << "Cancel deletes the movie";
        // Nothing half-converted stays behind.
        EXPECT_EQ(leftConversions(), conversions);
        QFile::remove(m_out + "/r.mov");
    }
}

TEST_F(Delivery, AGifIsUploadedAt25FramesOrLessAndTheMovieRemoved) {
    const QString mov = movie("r.mov");
    const int before = historyRows();
    const ProcessRun run = tool({"recording-gif", mov});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(published(), QStringList{"r.gif"});
    const Probe p = probe(m_out + "/r.gif");
    EXPECT_EQ(p.codec, "gif");
    EXPECT_GT(p.fps, 0);
    EXPECT_LE(p.fps, 25.01);
    EXPECT_FALSE(QFileInfo::exists(mov));
    EXPECT_EQ(historyRows(), before + 1);
}

TEST_F(Delivery, TheHighQualityGifReplacesAStalePaletteAndLeavesNone) {
    tool({"defaults", "write", "useHqGifConversion", "true", "--type", "bool"});
    const QString mov = movie("r.mov");
    const QString palette = writeFile("movies-" + testName() + "/r.mov-palette.png", "stale");
    const ProcessRun run = tool({"recording-gif", mov});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(probe(m_out + "/r.gif").codec, "gif");
    EXPECT_FALSE(QFileInfo::exists(palette));
    EXPECT_FALSE(QFileInfo::exists(mov));
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(Delivery, WithoutFfmpegTheGifRoadOffersTheInstallationAndUploadsNothing) {
    tool({"defaults", "write", "ffmpegCandidatePaths", makeFolder("no-ffmpeg")});
    const QString mov = movie("r.mov");
    const int before = historyRows();
    const ProcessRun run = tool({"recording-gif", mov});
    EXPECT_NE(run.exitCode, 0);
    const auto logged = alerts();
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged[0].value("title").toString(),
              "FFmpeg is required for GIF screen recordings and currently not installed. Do you "
              "want to install it now?");
    EXPECT_EQ(logged[0].value("answer").toString(), "Cancel");
    EXPECT_TRUE(published().isEmpty());
    EXPECT_EQ(historyRows(), before);

    // Without ffmpeg the MP4 road takes the re-encoder, silently.
    tool({"defaults", "write", "useFfmpegToConvert", "true", "--type", "bool"});
    QFile::remove(m_alertLog);
    ASSERT_EQ(tool({"recording-deliver", mov}).exitCode, 0);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(historyRows(), before + 1);
}

TEST_F(Delivery, TheToolPrintsTheVectorsOneElementALine) {
    const QStringList mp4 =
        tool({"recording-argv", "mp4", "in.mov", "out.mp4", "--trim", "2.5:10"}).text().split('\n');
    EXPECT_TRUE(mp4.contains("-nostdin"));
    EXPECT_EQ(mp4.mid(mp4.size() - 6),
              QStringList({"-ss", "2.50", "-to", "12.50", "-y", "out.mp4"}));
    const QStringList hq = tool({"recording-argv", "gif", "/x/r.mov", "--hq"}).text().split('\n');
    const qsizetype blank = hq.indexOf(QString());
    ASSERT_GT(blank, 0);
    EXPECT_TRUE(hq.mid(0, blank).contains("scale=flags=lanczos,palettegen"));
    EXPECT_EQ(hq.at(blank - 1), "/x/r.mov-palette.png");
    EXPECT_TRUE(hq.mid(blank).contains("fps=30,scale=flags=lanczos[x],[x][1:v] paletteuse"));
    EXPECT_EQ(hq.last(), "/x/r.gif");
    EXPECT_EQ(tool({"recording-argv", "gif", "/x/r"}).text().split('\n').last(), "/x/r.gif");
    EXPECT_NE(tool({"recording-argv", "mp4", "in.mov", "out.mp4", "--trim", "2.5"}).exitCode, 0);
}

TEST_F(Delivery, WithFloatingCapturesTheGifIsAFloatingPreviewOfTypeTwo) {
    tool({"secure", "write", "screenshot_floating", "true", "--type", "bool"});
    const int before = historyRows();
    const QString mov = movie("r.mov");
    const ProcessRun run = tool({"recording-gif", mov});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray entries =
        QJsonDocument::fromJson(tool({"floating", "list", "--json"}).out).array();
    ASSERT_FALSE(entries.isEmpty());
    const QJsonObject last = entries.last().toObject();
    EXPECT_EQ(last.value("type").toInt(), 2);
    EXPECT_EQ(last.value("file").toString(), m_dir + "/r.gif");
    EXPECT_EQ(last.value("filename").toString(), "r.gif");
    EXPECT_EQ(historyRows(), before);
    EXPECT_FALSE(QFileInfo::exists(mov));
}
