// Records a display of the test's own (Xvfb with a window manager and animated clients) with
// system audio and a microphone from a PulseAudio server of its own, through svtool, and checks
// the movies with ffprobe and ffmpeg.
#include "peers/PulseAudioPeer.h"
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

struct Stream {
    QString type;
    QString codec;
    int width = 0;
    int height = 0;
    double duration = 0;
    QJsonObject raw;
};

QList<Stream> probe(const QString& file) {
    const ProcessRun run =
        runProcess(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                    QStringLiteral("-of"), QStringLiteral("json"), file});
    QList<Stream> out;
    const QJsonArray streams = QJsonDocument::fromJson(run.out).object().value("streams").toArray();
    for (const QJsonValue& v : streams) {
        const QJsonObject o = v.toObject();
        out.append(Stream{o.value("codec_type").toString(), o.value("codec_name").toString(),
                          o.value("width").toInt(), o.value("height").toInt(),
                          o.value("duration").toString().toDouble(), o});
    }
    return out;
}

// The RMS level of the whole audio in dB, from ffmpeg's astats.
double rmsLevel(const QString& file) {
    const ProcessRun run =
        runProcess(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                    QStringLiteral("-i"), file, QStringLiteral("-af"), QStringLiteral("astats"),
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                   {}, true);
    double level = -1000;
    const QRegularExpression re(QStringLiteral("Overall[\\s\\S]*?RMS level dB: (-?[0-9.]+|-inf)"));
    const auto m = re.match(QString::fromUtf8(run.out));
    if (m.hasMatch() && m.captured(1) != QLatin1String("-inf"))
        level = m.captured(1).toDouble();
    return level;
}

// The MD5 of the first picture shown, from `start` seconds on when given.
QString firstPictureDigest(const QString& file, const QString& start) {
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (!start.isEmpty())
        arguments << QStringLiteral("-ss") << start;
    arguments << QStringLiteral("-i") << file << QStringLiteral("-map") << QStringLiteral("0:v")
              << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-f")
              << QStringLiteral("md5") << QStringLiteral("-");
    return runProcess(QStringLiteral("ffmpeg"), arguments).text();
}

class Recording : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = new XvfbDisplay();
        ASSERT_TRUE(s_display->start(QStringLiteral("1280x720x24")).ok());
        // ico keeps the whole screen moving; a window manager lists the client windows. The
        // window manager starts once the clock is on screen: it takes what is mapped when it
        // starts, while a window mapped during its start-up may be left unmanaged.
        ASSERT_TRUE(
            s_display->run(QStringLiteral("ico"), {QStringLiteral("-r"), QStringLiteral("-faces")})
                .ok());
        ASSERT_TRUE(s_display
                        ->run(QStringLiteral("xclock"),
                              {QStringLiteral("-update"), QStringLiteral("1"),
                               QStringLiteral("-geometry"), QStringLiteral("201x151+300+200")})
                        .ok());
        ASSERT_TRUE(s_display->waitUntilViewable(QStringLiteral("xclock")).ok());
        ASSERT_TRUE(s_display->run(QStringLiteral("openbox"), {}).ok());
        s_audio = new PulseAudioPeer();
        ASSERT_TRUE(s_audio->start().ok()) << s_audio->logTail().toStdString();
        s_tones = makeFolder(QStringLiteral("tones"));
        for (const auto& [name, frequency] : {std::pair{QStringLiteral("system.wav"), 440},
                                              std::pair{QStringLiteral("mic.wav"), 880}})
            ASSERT_EQ(
                runProcess(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=%1:duration=120").arg(frequency),
                            QStringLiteral("-y"), s_tones + QLatin1Char('/') + name})
                    .exitCode,
                0);
        ASSERT_TRUE(
            s_audio->play(s_tones + QStringLiteral("/system.wav"), QStringLiteral("speaker")).ok());
        ASSERT_TRUE(
            s_audio->play(s_tones + QStringLiteral("/mic.wav"), QStringLiteral("mic")).ok());
        QThread::msleep(500);
    }
    static void TearDownTestSuite() {
        delete s_audio;
        delete s_display;
        s_audio = nullptr;
        s_display = nullptr;
    }

    static QProcessEnvironment environment() {
        return s_display->environment(s_audio->clientEnvironment());
    }
    static ProcessRun svtool(const QStringList& arguments) {
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false,
                          environment());
    }
    static QJsonObject recordJson(const QStringList& arguments) {
        const ProcessRun run = svtool(QStringList{QStringLiteral("record")} + arguments +
                                      QStringList{QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object();
    }

    static XvfbDisplay* s_display;
    static PulseAudioPeer* s_audio;
    static QString s_tones;
};

XvfbDisplay* Recording::s_display = nullptr;
PulseAudioPeer* Recording::s_audio = nullptr;
QString Recording::s_tones;

} // namespace

TEST_F(Recording, SystemAudioAndMicrophoneMixIntoOneTrackOfTheMoviesLength) {
    const QString base = makeFolder(QStringLiteral("full")) + QStringLiteral("/r");
    const QJsonObject result = recordJson(
        {QStringLiteral("--seconds"), QStringLiteral("3"), QStringLiteral("--system-audio"),
         QStringLiteral("--mic"), QStringLiteral("mic.monitor"), QStringLiteral("--out"), base});
    EXPECT_EQ(result.value("url").toString(), base + QStringLiteral(".mov"));
    const double duration = result.value("duration").toDouble();
    EXPECT_NEAR(duration, 3.0, 0.1);
    EXPECT_TRUE(result.value("microphone").toBool());
    EXPECT_TRUE(result.value("systemAudio").toBool());

    const QList<Stream> streams = probe(base + QStringLiteral(".mov"));
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].type, QStringLiteral("video"));
    EXPECT_EQ(streams[0].codec, QStringLiteral("h264"));
    EXPECT_EQ(streams[0].width, 1280);
    EXPECT_EQ(streams[0].height, 720);
    EXPECT_EQ(streams[0].raw.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    EXPECT_EQ(streams[0].raw.value("color_primaries").toString(), QStringLiteral("bt709"));
    EXPECT_NEAR(streams[0].duration, duration, 0.1);
    EXPECT_EQ(streams[1].type, QStringLiteral("audio"));
    EXPECT_EQ(streams[1].codec, QStringLiteral("aac"));
    EXPECT_NEAR(streams[1].duration, duration, 0.1);
    EXPECT_GT(rmsLevel(base + QStringLiteral(".mov")), -40);
    for (const QString& gone :
         {base, base + QStringLiteral(".wav"), base + QStringLiteral(".wav.m4a")})
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();

    // The re-encoder's forms, from this movie.
    const QString dir = QFileInfo(base).absolutePath();
    struct Conversion {
        QStringList options;
        int width, height;
        double duration; // 0: the source's
    };
    const Conversion conversions[] = {
        {{QStringLiteral("--quality"), QStringLiteral("2")}, 1280, 720, 0},
        {{QStringLiteral("--quality"), QStringLiteral("1")}, 1280, 720, 0}, // never enlarged
    };
    int n = 0;
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString out = dir + QStringLiteral("/c%1.mp4").arg(n++);
        const ProcessRun run =
            svtool(QStringList{QStringLiteral("convert-mp4"), base + QStringLiteral(".mov"), out} +
                   c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<Stream> converted = probe(out);
        ASSERT_EQ(converted.size(), 2);
        EXPECT_EQ(converted[0].codec, QStringLiteral("h264"));
        EXPECT_EQ(converted[0].width, c.width);
        EXPECT_EQ(converted[0].height, c.height);
        EXPECT_EQ(converted[1].codec, QStringLiteral("aac"));
        EXPECT_NEAR(converted[0].duration, c.duration > 0 ? c.duration : streams[0].duration, 0.05);
    }
    // Quality 3 copies the streams: the same codec parameters, bit for bit the same picture.
    const QString copied = dir + QStringLiteral("/copy.mp4");
    ASSERT_EQ(svtool({QStringLiteral("convert-mp4"), base + QStringLiteral(".mov"), copied,
                      QStringLiteral("--quality"), QStringLiteral("3")})
                  .exitCode,
              0);
    const QList<Stream> copy = probe(copied);
    ASSERT_EQ(copy.size(), 2);
    for (int i = 0; i < 2; ++i)
        for (const char* key : {"codec_name", "profile", "width", "height", "sample_rate",
                                "channels", "extradata_size", "level"})
            EXPECT_EQ(copy[i].raw.value(key), streams[i].raw.value(key)) << key;
    const auto md5 = [](const QString& file) {
        return runProcess(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                           file, QStringLiteral("-map"), QStringLiteral("0:v"),
                           QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                           QStringLiteral("md5"), QStringLiteral("-")})
            .text();
    };
    EXPECT_EQ(md5(copied), md5(base + QStringLiteral(".mov")));
}

TEST_F(Recording, ARangeConversionLastsTheRange) {
    const QString base = makeFolder(QStringLiteral("range")) + QStringLiteral("/r");
    const QJsonObject result =
        recordJson({QStringLiteral("--seconds"), QStringLiteral("3"),
                    QStringLiteral("--system-audio"), QStringLiteral("--out"), base});
    ASSERT_NEAR(result.value("duration").toDouble(), 3.0, 0.1);
    // Re-encoded at the source size, fitted into 1280×720 and copied: both streams and the
    // file last the range, the last frame's length included, and a copy starts with the
    // picture at the range's start (not at the keyframe before it).
    for (const QString& quality : {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")}) {
        SCOPED_TRACE(quality.toStdString());
        const QString out = base + QStringLiteral("-q%1.mp4").arg(quality);
        const ProcessRun run = svtool({QStringLiteral("convert-mp4"), base + QStringLiteral(".mov"),
                                       out, QStringLiteral("--quality"), quality,
                                       QStringLiteral("--range"), QStringLiteral("1:1.5")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<Stream> streams = probe(out);
        ASSERT_EQ(streams.size(), 2);
        EXPECT_EQ(streams[0].codec, QStringLiteral("h264"));
        EXPECT_NEAR(streams[0].duration, 1.5, 0.05);
        EXPECT_EQ(streams[1].codec, QStringLiteral("aac"));
        EXPECT_NEAR(streams[1].duration, 1.5, 0.05);
        EXPECT_GT(rmsLevel(out), -40);
        if (quality == QLatin1String("3")) {
            EXPECT_EQ(firstPictureDigest(out, {}),
                      firstPictureDigest(base + QStringLiteral(".mov"), QStringLiteral("1")));
        }
    }
}

TEST_F(Recording, PausedTimeIsLeftOutAndAreasAndWindowsGiveTheirSize) {
    const QString dir = makeFolder(QStringLiteral("sizes"));
    const QJsonObject paused =
        recordJson({QStringLiteral("--seconds"), QStringLiteral("5"), QStringLiteral("--pause-at"),
                    QStringLiteral("1"), QStringLiteral("--resume-at"), QStringLiteral("3"),
                    QStringLiteral("--area"), QStringLiteral("0,0,320,240"),
                    QStringLiteral("--out"), dir + QStringLiteral("/paused")});
    EXPECT_NEAR(paused.value("duration").toDouble(), 3.0, 0.1);
    const QList<Stream> pausedStreams = probe(dir + QStringLiteral("/paused.mov"));
    ASSERT_EQ(pausedStreams.size(), 1); // no audio asked for
    EXPECT_NEAR(pausedStreams[0].duration, 3.0, 0.15);

    const QJsonObject area = recordJson(
        {QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--area"),
         QStringLiteral("100,100,801,601"), QStringLiteral("--fps"), QStringLiteral("60"),
         QStringLiteral("--cursor"), QStringLiteral("--out"), dir + QStringLiteral("/area")});
    const QList<Stream> areaStreams = probe(dir + QStringLiteral("/area.mov"));
    ASSERT_EQ(areaStreams.size(), 1);
    EXPECT_EQ(areaStreams[0].width, 800);
    EXPECT_EQ(areaStreams[0].height, 600);
    EXPECT_EQ(areaStreams[0].raw.value("r_frame_rate").toString(), QStringLiteral("60/1"));

    // The window list names xclock with its geometry; recording it gives its (even) size. A
    // busy machine may take a while until the window manager lists it.
    ProcessRun sources;
    qint64 clock = 0;
    QJsonArray frame;
    QJsonObject content;
    QElapsedTimer waited;
    waited.start();
    while (clock == 0 && waited.elapsed() < 20000) {
        sources = svtool({QStringLiteral("recording-sources"), QStringLiteral("--json")});
        ASSERT_EQ(sources.exitCode, 0) << sources.err.toStdString();
        content = QJsonDocument::fromJson(sources.out).object();
        for (const QJsonValue& w : content.value("windows").toArray())
            if (w.toObject().value("application").toString() == QLatin1String("XClock")) {
                clock = w.toObject().value("id").toInteger();
                frame = w.toObject().value("frame").toArray();
            }
        if (clock == 0)
            QThread::msleep(250);
    }
    ASSERT_EQ(content.value("displays").toArray().size(), 1);
    ASSERT_NE(clock, 0) << sources.out.toStdString();
    EXPECT_EQ(frame.at(2).toInt(), 201);
    EXPECT_EQ(frame.at(3).toInt(), 151);
    recordJson({QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--window"),
                QString::number(clock), QStringLiteral("--out"), dir + QStringLiteral("/window")});
    const QList<Stream> windowStreams = probe(dir + QStringLiteral("/window.mov"));
    ASSERT_EQ(windowStreams.size(), 1);
    EXPECT_EQ(windowStreams[0].width, 200);
    EXPECT_EQ(windowStreams[0].height, 150);
}

TEST_F(Recording, AnAbortLeavesNothingUnlessRecordingsAreKept) {
    const QString dir = makeFolder(QStringLiteral("abort"));
    const QStringList audio{QStringLiteral("--system-audio"), QStringLiteral("--mic"),
                            QStringLiteral("mic.monitor")};
    ProcessRun run = svtool(QStringList{QStringLiteral("record"), QStringLiteral("--seconds"),
                                        QStringLiteral("1"), QStringLiteral("--abort"),
                                        QStringLiteral("--out"), dir + QStringLiteral("/a")} +
                            audio);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty())
        << QDir(dir).entryList().join(' ').toStdString();

    ASSERT_EQ(svtool({QStringLiteral("defaults"), QStringLiteral("write"),
                      QStringLiteral("debug_keepScreenRecordings"), QStringLiteral("true"),
                      QStringLiteral("--type"), QStringLiteral("bool")})
                  .exitCode,
              0);
    run = svtool(QStringList{QStringLiteral("record"), QStringLiteral("--seconds"),
                             QStringLiteral("1"), QStringLiteral("--out"),
                             dir + QStringLiteral("/k")} +
                 audio);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString& kept : {QStringLiteral("/k"), QStringLiteral("/k.wav"),
                                QStringLiteral("/k.wav.m4a"), QStringLiteral("/k.mov")})
        EXPECT_TRUE(QFile::exists(dir + kept)) << kept.toStdString();
    run = svtool(QStringList{QStringLiteral("record"), QStringLiteral("--seconds"),
                             QStringLiteral("1"), QStringLiteral("--abort"),
                             QStringLiteral("--out"), dir + QStringLiteral("/ka")} +
                 audio);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/ka")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/ka.wav")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/ka.mov")));
    svtool({QStringLiteral("defaults"), QStringLiteral("delete"),
            QStringLiteral("debug_keepScreenRecordings")});
}

// A recording made on a busy machine has gaps between its pictures; one just before the last
// picture once cut the converted movie short by the gap.
TEST(RecordingConversion, GapsBetweenPicturesKeepTheMoviesLength) {
    const QString dir = makeFolder(QStringLiteral("gaps"));
    const QString source = dir + QStringLiteral("/gaps.mov");
    // 73 pictures at 24 per second with pictures 64 to 71 missing: 3.0417 s.
    ASSERT_EQ(runProcess(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=320x240:rate=24"), QStringLiteral("-vf"),
                          QStringLiteral("trim=end_frame=73,select='not(between(n,64,71))'"),
                          QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-bf"),
                          QStringLiteral("0"), QStringLiteral("-pix_fmt"),
                          QStringLiteral("yuv420p"), QStringLiteral("-y"), source})
                  .exitCode,
              0);
    const QList<Stream> original = probe(source);
    ASSERT_EQ(original.size(), 1);
    ASSERT_NEAR(original[0].duration, 73 / 24.0, 0.001);
    for (const QString& quality : {QStringLiteral("0"), QStringLiteral("2")}) {
        SCOPED_TRACE(quality.toStdString());
        const QString out = dir + QStringLiteral("/q%1.mp4").arg(quality);
        const ProcessRun run = runProcess(
            programPath(QStringLiteral("svtool")),
            {QStringLiteral("convert-mp4"), source, out, QStringLiteral("--quality"), quality});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<Stream> converted = probe(out);
        ASSERT_EQ(converted.size(), 1);
        EXPECT_NEAR(converted[0].duration, original[0].duration, 0.001);
    }
}
