// The recording control window of the running application on Xvfb with openbox, driven as a
// user drives it: a pixelation window over a moving client hides what lies below it in every
// frame of the delivered movie, and Escape in the selection leaves a window that records when it
// is opened again.
#include "CaptureDesktop.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QThread>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace sv::test;

namespace {

// The mean difference of neighbouring pixels of `r`, for pairs inside one block of the grid
// that starts at `grid` and for pairs across a block edge.
struct Texture {
    double inside = 0;
    double across = 0;
};

Texture texture(const uchar* plane, int stride, const QRect& r, const QPoint& grid, int block) {
    double sum[2] = {0, 0};
    qint64 count[2] = {0, 0};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int here = plane[y * stride + x];
            if (x < r.right()) {
                const bool edge = (x + 1 - grid.x()) % block == 0;
                sum[edge] += std::abs(plane[y * stride + x + 1] - here);
                ++count[edge];
            }
            if (y < r.bottom()) {
                const bool edge = (y + 1 - grid.y()) % block == 0;
                sum[edge] += std::abs(plane[(y + 1) * stride + x] - here);
                ++count[edge];
            }
        }
    return {count[0] ? sum[0] / count[0] : 0, count[1] ? sum[1] / count[1] : 0};
}

class RecordingApp : public CaptureDesktop {
protected:
    void SetUp() override {
        for (const char* program : {"ffmpeg", "ffprobe", "ico", "display", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
        startDesktop(QStringLiteral("1280x720"));
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* key :
             {"hasSeenScreenRecordingStopHelp2", "screen_recording_pixelation_help",
              "hasAcceptedEula", "WelcomeSkyvessel5Seen"})
            tool({"defaults", "write", key, "true", "--type", "bool"});
        tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
        ASSERT_EQ(tool({"shortcut", "set", "screenRecordingShortcut", "ctrl+alt+r"}).exitCode, 0);
        startApp();
    }
    void TearDown() override {
        for (auto& p : m_clients)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(2000);
            }
        CaptureDesktop::TearDown();
    }

    void startClient(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(m_env);
        p->start(program, args);
        ASSERT_TRUE(p->waitForStarted());
        m_clients.push_back(std::move(p));
    }
    // The visible window of that exact name, as xwininfo places it; empty when none shows.
    QRect windowFrame(const QString& name) {
        const QString id = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"})
                               .text()
                               .section('\n', 0, 0);
        if (id.isEmpty())
            return {};
        const QString info = run(QStringLiteral("xwininfo"), {"-id", id}).text();
        const auto value = [&info](const char* key) {
            const qsizetype at = info.indexOf(QLatin1String(key));
            return at < 0 ? -1 : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
        };
        return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                value("Height:")};
    }
    QRect waitForWindow(const QString& name) {
        QRect frame;
        waitUntil([&] { return !(frame = windowFrame(name)).isEmpty(); }, 20000);
        return frame;
    }
    // The selection overlays cover the screen.
    int fullScreenWindows() {
        return int(run(QStringLiteral("xwininfo"), {"-root", "-tree"})
                       .text()
                       .count(QStringLiteral("1280x720+0+0  +0+0")));
    }
    // A selection overlay is mapped and viewable (made ones are listed before they show).
    bool overlayShown() {
        for (const QString& line :
             run(QStringLiteral("xwininfo"), {"-root", "-tree"}).text().split('\n'))
            if (line.contains(QStringLiteral("1280x720+0+0  +0+0")) &&
                run(QStringLiteral("xwininfo"), {"-id", line.trimmed().section(' ', 0, 0)})
                    .text()
                    .contains(QStringLiteral("IsViewable")))
                return true;
        return false;
    }
    // Whether a program holds the keyboard (the selection overlay's grab): a grab of the test's
    // own is refused then.
    bool keyboardHeld() const {
        xcb_connection_t* c = xcb_connect(m_env.value(QStringLiteral("DISPLAY")).toLatin1().constData(), nullptr);
        bool held = false;
        if (!xcb_connection_has_error(c)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_grab_keyboard_reply_t* grab = xcb_grab_keyboard_reply(
                c,
                xcb_grab_keyboard(c, 0, root, XCB_TIME_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                  XCB_GRAB_MODE_ASYNC),
                nullptr);
            held = grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
            if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS)
                xcb_ungrab_keyboard(c, XCB_TIME_CURRENT_TIME);
            free(grab);
        }
        xcb_disconnect(c);
        return held;
    }
    // A selection overlay is on the screen and holds the keyboard.
    bool overlayHasKeyboard() {
        return waitUntil([&] { return overlayShown() && keyboardHeld(); }, 20000);
    }
    void click(int x, int y) {
        xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
    }
    QStringList delivered() const { return QDir(m_out).entryList({"*.mp4"}, QDir::Files); }

    std::vector<std::unique_ptr<QProcess>> m_clients;
};

} // namespace

TEST_F(RecordingApp, APixelationWindowHidesTheMovingClientBelowItInEveryFrame) {
    // The root window shows 4-pixel cells of noise, texture wherever a pixelation must hide it;
    // ico turns in a window in the middle of the screen, below where the pixelation opens.
    const QString picture = m_home + QStringLiteral("/noise.png");
    ASSERT_EQ(run(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-f", "lavfi", "-i",
                   "nullsrc=size=320x180,geq=lum='random(1)*255':cb=128:cr=128", "-frames:v", "1",
                   "-vf", "scale=1280:720:flags=neighbor", "-y", picture})
                  .exitCode,
              0);
    // (display sets the background and still answers 1; the frames below show that it is there.)
    run(QStringLiteral("display"), {"-window", "root", picture});
    startClient(QStringLiteral("ico"), {"-faces", "-geometry", "200x150+540+285"});
    ASSERT_TRUE(
        waitUntil([&] { return !windowFrame(QStringLiteral("Ico: thread 1")).isEmpty(); }, 20000));

    const int before = fullScreenWindows();
    ASSERT_EQ(app({"--show", "screen-recording"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return fullScreenWindows() > before; }, 20000));
    // Return: the whole screen (there is one).
    ASSERT_TRUE(overlayHasKeyboard()) << m_log.toStdString();
    xdotool({"key", "Return"});
    const QRect control = waitForWindow(QStringLiteral("Screen Recording"));
    ASSERT_FALSE(control.isEmpty()) << m_log.toStdString();

    // Pixelate is the last button of the first row; Start the first.
    click(control.right() - 20, control.top() + 24);
    const QRect covered = waitForWindow(QStringLiteral("Pixelate"));
    ASSERT_FALSE(covered.isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(covered.contains(QRect(540, 285, 200, 150))) << covered.x() << "," << covered.y();
    click(control.left() + 40, control.top() + 24);
    ASSERT_TRUE(waitForLog("Started Screen Recording")) << m_log.toStdString();
    QThread::msleep(5000); // the length of the recording
    xdotool({"key", "ctrl+alt+r"});
    ASSERT_TRUE(waitUntil([&] { return !delivered().isEmpty(); }, 60000)) << m_log.toStdString();
    const QString movie = m_out + QLatin1Char('/') + delivered().first();
    ASSERT_TRUE(waitForLog("Stopped Screen Recording"));
    EXPECT_EQ(
        run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "stream=width,height", "-of", "csv=p=0", movie})
            .text(),
        QStringLiteral("1280,720"));

    // Every frame from the first second on, as grey levels, in the rows of the pixelation.
    const int width = 1280, rows = covered.height();
    const ProcessRun frames = runProcess(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-i", movie, "-vf",
         QStringLiteral("select='gte(t\\,1)',crop=1280:%1:0:%2").arg(rows).arg(covered.y()),
         "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
        {}, false, m_env, 120000);
    ASSERT_EQ(frames.exitCode, 0) << frames.err.toStdString();
    const qsizetype size = qsizetype(width) * rows;
    const qsizetype count = frames.out.size() / size;
    ASSERT_GE(count, 48) << "four seconds at 24 frames a second, at least";
    const QRect inside(covered.x(), 0, covered.width(), rows);
    const QRect left(40, 0, covered.x() - 80, rows);
    const QRect right(covered.right() + 41, 0, width - covered.right() - 81, rows);
    for (qsizetype i = 0; i < count; ++i) {
        const auto* plane = reinterpret_cast<const uchar*>(frames.out.constData()) + i * size;
        // Blocks of 20 pixels ("Med") from the window's corner: flat inside, steps between.
        const Texture hidden = texture(plane, width, inside, QPoint(covered.x(), 0), 20);
        EXPECT_LT(hidden.inside, 2.5) << "frame " << i;
        EXPECT_GT(hidden.across, 3 * hidden.inside) << "frame " << i;
        // Beside it the noise is as it was.
        for (const QRect& clear : {left, right}) {
            const Texture plain = texture(plane, width, clear, QPoint(covered.x(), 0), 20);
            EXPECT_GT(plain.inside, 10) << "frame " << i;
        }
        if (HasFailure())
            break;
    }
}

TEST_F(RecordingApp, AfterEscapeInTheSelectionTheNextOpeningRecordsAMovie) {
    const int before = fullScreenWindows();
    ASSERT_EQ(app({"--show", "screen-recording"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return fullScreenWindows() > before; }, 20000));
    // The overlay maps once it has the screen's picture, and takes the keyboard then.
    ASSERT_TRUE(overlayHasKeyboard()) << m_log.toStdString();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return fullScreenWindows() == before; }, 20000))
        << "Escape left the selection open";

    ASSERT_EQ(app({"--show", "screen-recording"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return fullScreenWindows() > before; }, 20000))
        << "the second opening prepares a selection";
    // Made is not yet shown: the drag waits for the overlay on the screen.
    ASSERT_TRUE(waitUntil([&] { return overlayShown(); }, 20000));
    xdotool({"mousemove", "100", "100", "mousedown", "1", "mousemove", "300", "250", "mousemove",
             "500", "400", "mouseup", "1"});
    const QRect control = waitForWindow(QStringLiteral("Screen Recording"));
    ASSERT_FALSE(control.isEmpty()) << m_log.toStdString();
    click(control.left() + 40, control.top() + 24);
    ASSERT_TRUE(waitForLog("Started Screen Recording")) << m_log.toStdString();
    QThread::msleep(2000); // the length of the recording
    xdotool({"key", "ctrl+alt+r"});
    ASSERT_TRUE(waitUntil([&] { return !delivered().isEmpty(); }, 60000)) << m_log.toStdString();
    EXPECT_EQ(run(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                   "-of", "csv=p=0", m_out + "/" + delivered().first()})
                  .text(),
              QStringLiteral("400,300"));
}
