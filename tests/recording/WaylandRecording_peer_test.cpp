// Recording in a Wayland session of the test's own (headless sway, a private bus, PipeWire with
// WirePlumber, the real portal front-end and a python-dbusmock screen-cast backend whose cast is
// the test's animated PipeWire source), driven headless through svtool record-session: the movie
// is the cast's frames for as long as was recorded, less the pause; a chooser that is cancelled
// or refused starts nothing and says so; headless sway's own screen, copied by grim into the
// cast, is recorded with its animated bar; a cast the desktop ends stops the recording and delivers
// what was recorded; without the portal the recording says what it needs.
#include "peers/WaylandSession.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

double movieLength(const QString& file) {
    const ProcessRun run =
        runProcess(QStringLiteral("ffprobe"),
                   {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    return run.text().toDouble();
}

// The size of the movie's picture.
QSize movieSize(const QString& file) {
    const QStringList wh = runProcess(QStringLiteral("ffprobe"),
                                      {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=width,height", "-of", "csv=p=0", file})
                               .text()
                               .split(',');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// The number the busy video source stamped on the picture at `at` seconds (16 squares in the
// top left corner, the lowest bit first); -1 when there is no picture.
int stampedFrame(const QString& file, double at) {
    const QByteArray squares =
        runProcess(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-ss", QString::number(at), "-i", file, "-frames:v", "1", "-vf",
                    "crop=256:16:0:0,scale=16:1:flags=area,format=gray", "-f", "rawvideo", "-"})
            .out;
    if (squares.size() != 16)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (uchar(squares[bit]) > 128)
            number |= 1 << bit;
    return number;
}

// The MD5 of the picture at `at` seconds.
QString pictureDigest(const QString& file, double at) {
    return runProcess(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(at), "-i",
                                                 file, "-frames:v", "1", "-f", "md5", "-"})
        .text();
}

// The colour of the picture's pixel (x, y) at `at` seconds, as 0xRRGGBB; -1 when there is none.
int pixelColour(const QString& file, double at, int x, int y) {
    const QByteArray rgb =
        runProcess(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-ss", QString::number(at), "-i", file, "-frames:v", "1", "-vf",
                    QStringLiteral("crop=1:1:%1:%2,format=rgb24").arg(x).arg(y), "-f", "rawvideo",
                    "-"})
            .out;
    return rgb.size() == 3 ? uchar(rgb[0]) << 16 | uchar(rgb[1]) << 8 | uchar(rgb[2]) : -1;
}

// Whether two colours differ by at most `tolerance` in each of red, green and blue.
bool nearColour(int a, int b, int tolerance = 12) {
    for (int shift : {16, 8, 0})
        if (std::abs((a >> shift & 0xff) - (b >> shift & 0xff)) > tolerance)
            return false;
    return a >= 0 && b >= 0;
}

class WaylandRecording : public ::testing::Test {
protected:
    void SetUp() override {
        WaylandSession::Options options;
        options.pipewire = true;
        options.backend = true;
        begin(options);
    }

    void begin(const WaylandSession::Options& options) {
        if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs it)";
        if (const QString missing = WaylandSession::missing(options); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        m_session = std::make_unique<WaylandSession>();
        const Status started = m_session->start(options);
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_env = m_session->environment();
        const QString name =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_env.insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_alerts = home() + "/alerts-" + name + ".jsonl";
        m_env.insert("SV_ALERT_LOG", m_alerts);
        m_out = makeFolder("published-" + name);
        tool({"defaults", "write", "hasSeenScreenRecordingStopHelp2", "true", "--type", "bool"});
        tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
        const ProcessRun add =
            tool({"connections", "add", "local", "--name", name, "--field", "savePath=" + m_out});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        ASSERT_EQ(tool({"connections", "active", add.text()}).exitCode, 0);
    }
    void share(const QStringList& source = {}, QSize size = QSize(1280, 720)) {
        const uint node = m_session->startVideoSource(source);
        ASSERT_NE(node, 0u) << "the video source did not start";
        ASSERT_TRUE(m_session->answerScreenCast(0, node, size).ok());
    }
    ProcessRun tool(const QStringList& args) {
        return runProcess(programPath("svtool"), args, {}, false, m_env, 120000);
    }
    QJsonObject record(const QStringList& args) {
        const ProcessRun run =
            tool(QStringList{"record-session", "--display", "0"} + args + QStringList{"--json"});
        return QJsonDocument::fromJson(run.out).object();
    }
    QStringList published() const { return QDir(m_out).entryList(QDir::Files); }
    // Five seconds, then seven with the span from 2 s to 4 s paused: each publishes one movie
    // of five seconds whose pictures change. The movies in that order ("" for one not
    // published).
    QStringList recordWithAndWithoutAPause() {
        QStringList movies;
        const QStringList cases[] = {{"--seconds", "5"},
                                     {"--seconds", "7", "--pause-at", "2", "--resume-at", "4"}};
        for (const QStringList& args : cases) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const QStringList before = published();
            record(args);
            EXPECT_EQ(published().size(), before.size() + 1)
                << alerts().toStdString() << logs().toStdString()
                << m_session->logs().toStdString();
            const QString movie = publishedSince(before);
            movies << movie;
            if (movie.isEmpty())
                continue;
            const double length = movieLength(movie);
            EXPECT_NEAR(length, 5.0, 0.5);
            EXPECT_NE(pictureDigest(movie, 1.0), pictureDigest(movie, 2.0));
            EXPECT_NE(pictureDigest(movie, 0.5), pictureDigest(movie, length - 0.5));
        }
        return movies;
    }
    // The file published since `before` was listed (empty: none).
    QString publishedSince(const QStringList& before) const {
        for (const QString& f : published())
            if (!before.contains(f))
                return m_out + "/" + f;
        return {};
    }
    QString alerts() const { return QString::fromUtf8(readFile(m_alerts)); }
    static QString logs() {
        QString text;
        const QString folder = home() + "/.local/state/Skyvessel 5/logs";
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            text += QString::fromUtf8(readFile(folder + "/" + f)).right(3000);
        return text;
    }

    std::unique_ptr<WaylandSession> m_session;
    QProcessEnvironment m_env;
    QString m_out, m_alerts;
};

} // namespace

TEST_F(WaylandRecording, TheCastIsRecordedForItsLengthLessThePause) {
    share();
    recordWithAndWithoutAPause();
    const QByteArray asked = m_session->backendLog();
    EXPECT_TRUE(asked.contains("SelectSources")) << asked.toStdString();
    // The second recording hands the desktop the restore data of the first: no chooser again.
    EXPECT_TRUE(asked.contains("restore_data")) << asked.toStdString();
}

// A full HD cast of a busy screen at 24 frames a second: the movie has the size the desktop
// casts, and a second of it holds the source's frames of that second.
TEST_F(WaylandRecording, ABusyFullHdCastIsRecordedAtItsSizeFrameForFrame) {
    share({"--size", "1920x1080", "--rate", "24", "--busy"}, QSize(1920, 1080));
    const QJsonObject o = record({"--seconds", "4"});
    const QStringList movies = published();
    ASSERT_EQ(movies.size(), 1) << QJsonDocument(o).toJson().toStdString()
                                << alerts().toStdString() << logs().toStdString();
    const QString movie = m_out + "/" + movies.first();
    const QSize size = movieSize(movie);
    EXPECT_EQ(size, QSize(1920, 1080)) << size.width() << "x" << size.height();
    const int first = stampedFrame(movie, 1.0), second = stampedFrame(movie, 2.0);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(second - first, 24, 3) << first << " " << second;
}

TEST_F(WaylandRecording, ACancelledOrRefusedChooserStartsNothingAndSaysSo) {
    const struct {
        uint response;
        const char* text;
    } cases[] = {{1, "cancelled"}, {2, "refused"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_session->answerScreenCast(c.response, 0).ok());
        const QJsonObject o = record({"--seconds", "2"});
        EXPECT_TRUE(published().isEmpty()) << QJsonDocument(o).toJson().toStdString();
        EXPECT_TRUE(alerts().contains(QString::fromLatin1(c.text))) << alerts().toStdString();
    }
}

TEST_F(WaylandRecording, ACastTheDesktopEndsStopsTheRecordingAndDeliversIt) {
    share();
    QProcess recording;
    recording.setProcessEnvironment(m_env);
    recording.setStandardOutputFile(home() + "/record-session.out");
    recording.setStandardErrorFile(home() + "/record-session.err");
    recording.start(programPath("svtool"),
                    {"record-session", "--display", "0", "--seconds", "30", "--json"});
    // Two seconds into the recording the desktop ends the cast (its sharing indicator).
    ASSERT_TRUE(m_session->waitForFramesSent(60)) << m_session->logs().toStdString();
    m_session->stopVideoSource();
    ASSERT_TRUE(recording.waitForFinished(60000));
    const QStringList movies = published();
    ASSERT_EQ(movies.size(), 1) << alerts().toStdString() << logs().toStdString();
    const double length = movieLength(m_out + "/" + movies.first());
    EXPECT_GT(length, 0.5);
    EXPECT_LT(length, 10.0) << "the recording went on after the cast ended";
}

class WaylandWithoutPortal : public WaylandRecording {
protected:
    void SetUp() override {
        WaylandSession::Options options;
        options.pipewire = true;
        begin(options);
    }
};

// The desktop's own road: sway's output cast by xdg-desktop-portal-wlr, with sway's bar as the
// animated client (its status text changes ten times a second).
class WaylandSwayCast : public WaylandRecording {
protected:
    void SetUp() override {
        WaylandSession::Options options;
        options.pipewire = true;
        options.wlr = true;
        options.barCommand = QStringLiteral("while :; do date +%s.%N; sleep 0.1; done");
        begin(options);
    }
};

TEST_F(WaylandSwayCast, TheBarOfHeadlessSwayIsRecordedThroughTheWlrootsCast) {
    const QStringList before = published();
    record({"--seconds", "5"});
    const QStringList after = published();
    if (after.size() == before.size() &&
        m_session->log(QStringLiteral("wlr")).contains("unable to receive a valid format"))
        GTEST_SKIP() << "xdg-desktop-portal-wlr casts only with a dma-buf capable renderer (a GPU "
                        "render node); headless sway here renders in software";
    ASSERT_EQ(after.size(), before.size() + 1)
        << alerts().toStdString() << logs().toStdString() << m_session->logs().toStdString();
    const QString movie = publishedSince(before);
    EXPECT_NEAR(movieLength(movie), 5.0, 0.5);
    EXPECT_NE(pictureDigest(movie, 1.0), pictureDigest(movie, 3.0));
}

// sway's own screen through the portal where the wlroots cast cannot run: the backend's cast is
// headless sway's output as grim copies it (sway renders in software, which grim reads from
// shared memory), with sway's bar as the animated client and a background of its own colour.
class WaylandSwayScreen : public WaylandRecording {
protected:
    static constexpr int kBackground = 0x3366cc;
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
            GTEST_SKIP() << "grim is not installed (scripts/setup installs it)";
        WaylandSession::Options options;
        options.pipewire = true;
        options.backend = true;
        options.barCommand = QStringLiteral("while :; do date +%s.%N; sleep 0.1; done");
        options.background = QStringLiteral("#3366cc");
        begin(options);
    }
};

TEST_F(WaylandSwayScreen, AnAnimatedClientOnHeadlessSwayIsRecordedThroughThePortal) {
    share({"--from-grim"});
    // The bar's clock ticks ten times a second: the pictures change.
    for (const QString& movie : recordWithAndWithoutAPause()) {
        if (movie.isEmpty())
            continue;
        EXPECT_EQ(movieSize(movie), QSize(1280, 720));
        // It is sway's screen: its background above, its black bar along the bottom.
        const int middle = pixelColour(movie, 3.0, 640, 360);
        EXPECT_TRUE(nearColour(middle, kBackground)) << std::hex << middle;
        const int bar = pixelColour(movie, 3.0, 640, 710);
        EXPECT_TRUE(nearColour(bar, 0x000000)) << std::hex << bar;
    }
}

TEST_F(WaylandWithoutPortal, TheRecordingSaysItNeedsTheScreenCastPortal) {
    record({"--seconds", "2"});
    EXPECT_TRUE(published().isEmpty());
    EXPECT_TRUE(alerts().contains("screen-cast portal")) << alerts().toStdString();
    // The menu item says so before it is chosen, and cannot be chosen.
    const QJsonArray menu = QJsonDocument::fromJson(tool({"status-menu", "--json"}).out).array();
    bool found = false;
    for (const QJsonValue& v : menu) {
        const QJsonObject row = v.toObject();
        if (!row.value("title").toString().startsWith("Capture Screen Recording"))
            continue;
        found = true;
        EXPECT_EQ(row.value("title").toString(),
                  "Capture Screen Recording (needs the desktop's screen-cast portal)");
        EXPECT_FALSE(row.value("enabled").toBool());
    }
    EXPECT_TRUE(found) << QJsonDocument(menu).toJson().toStdString();
}
