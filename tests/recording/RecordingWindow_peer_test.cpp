// The recording window in the running application under Xvfb 1280 × 720 with openbox and a
// `local` connection: opened by name, an area dragged with xdotool, Start clicked, the recording
// shortcut pressed 3 s later: one history row with an MP4 of the area's size and length; and
// Escape during the selection leaves no overlay, no file and no alert.
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class RecordingWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x720x24")).ok());
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}).ok());
        QThread::msleep(500);
        m_env = m_display.environment();
        m_env.insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_alertLog = home() + "/alerts-" + testName() + ".jsonl";
        m_env.insert("SV_ALERT_LOG", m_alertLog);
        m_out = makeFolder("window-published-" + testName());
        for (const auto& [key, value] : {std::pair{"hasSeenScreenRecordingStopHelp2", "true"},
                                         {"hasAcceptedEula", "true"},
                                         {"WelcomeSkyvessel5Seen", "true"}})
            tool({"defaults", "write", key, value, "--type", "bool"});
        tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
        const ProcessRun add = tool(
            {"connections", "add", "local", "--name", testName(), "--field", "savePath=" + m_out});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        ASSERT_EQ(tool({"connections", "active", add.text()}).exitCode, 0);
        ASSERT_EQ(tool({"shortcut", "set", "screenRecordingShortcut", "ctrl+alt+r"}).exitCode, 0);
        m_app.setProcessEnvironment(m_env);
        m_app.start(programPath("skyvessel"), {});
        ASSERT_TRUE(m_app.waitForStarted());
        QThread::msleep(2500);
    }
    void TearDown() override {
        m_app.terminate();
        if (!m_app.waitForFinished(10000))
            m_app.kill();
    }
    static QString testName() {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ProcessRun tool(const QStringList& args) {
        return runProcess(programPath("svtool"), args, {}, false, m_env, 120000);
    }
    ProcessRun x(const QString& program, const QStringList& args) {
        return runProcess(program, args, {}, false, m_env, 30000);
    }
    int historyRows() {
        return QJsonDocument::fromJson(tool({"history", "list", "--json"}).out).array().size();
    }
    // The control window's place ("Absolute upper-left") as xwininfo reports it.
    QPoint controlWindowPlace() {
        const ProcessRun found = x("xdotool", {"search", "--name", "^Screen Recording$"});
        const QString id = found.text().section('\n', 0, 0);
        const QString info = x("xwininfo", {"-id", id}).text();
        const auto value = [&info](const char* key) {
            const qsizetype at = info.indexOf(QLatin1String(key));
            return at < 0 ? -1 : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
        };
        return {value("Absolute upper-left X:"), value("Absolute upper-left Y:")};
    }
    static QStringList recordings() {
        return QDir(home() + "/.local/share/Skyvessel 5")
            .entryList({"Screen-*.mov", "Screen-*.mp4", "Screen-*"}, QDir::Files);
    }

    XvfbDisplay m_display;
    QProcessEnvironment m_env;
    QProcess m_app;
    QString m_alertLog, m_out;
};

} // namespace

TEST_F(RecordingWindow, DragStartAndTheShortcutRecordTheAreaIntoTheHistory) {
    const int before = historyRows();
    ASSERT_EQ(runProcess(programPath("skyvessel"), {"--show", "screen-recording"}, {}, false, m_env)
                  .exitCode,
              0);
    QThread::msleep(1500);
    x("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "300", "250",
                  "mousemove", "500", "400", "mouseup", "1"});
    QThread::msleep(1000);
    const QPoint place = controlWindowPlace();
    EXPECT_EQ(place.y(), 410);
    EXPECT_EQ(place.x(), 100);
    // Start is the first button of the window.
    QElapsedTimer between;
    between.start();
    x("xdotool", {"mousemove", QString::number(place.x() + 40), QString::number(place.y() + 25),
                  "click", "1"});
    QThread::msleep(3000);
    x("xdotool", {"key", "ctrl+alt+r"});
    const double wall = between.elapsed() / 1000.0;
    ASSERT_TRUE(waitUntil([&] { return historyRows() == before + 1; }, 60000));
    const QStringList files = QDir(m_out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(".mp4"));
    const ProcessRun probe =
        runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                               "stream=codec_name,width,height:format=duration", "-of", "json",
                               m_out + "/" + files[0]});
    const QJsonObject o = QJsonDocument::fromJson(probe.out).object();
    const QJsonObject s = o.value("streams").toArray().at(0).toObject();
    EXPECT_EQ(s.value("codec_name").toString(), "h264");
    EXPECT_EQ(s.value("width").toInt(), 400);
    EXPECT_EQ(s.value("height").toInt(), 300);
    // The movie covers the time between the press of Start and the shortcut, less the time the
    // recording took to start, which a busy machine stretches.
    const double duration = o.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_GT(duration, 1.5);
    EXPECT_LT(duration, wall + 0.3);
}

TEST_F(RecordingWindow, EscapeDuringTheSelectionLeavesNoOverlayFileOrAlert) {
    const QString treeBefore = x("xwininfo", {"-root", "-tree"}).text();
    const int fullBefore = int(treeBefore.count(QStringLiteral("1280x720+0+0  +0+0")));
    ASSERT_EQ(runProcess(programPath("skyvessel"), {"--show", "screen-recording"}, {}, false, m_env)
                  .exitCode,
              0);
    QThread::msleep(1500);
    const QString during = x("xwininfo", {"-root", "-tree"}).text();
    EXPECT_GT(int(during.count(QStringLiteral("1280x720+0+0  +0+0"))), fullBefore);
    x("xdotool", {"key", "Escape"});
    QThread::msleep(1000);
    const QString after = x("xwininfo", {"-root", "-tree"}).text();
    EXPECT_EQ(int(after.count(QStringLiteral("1280x720+0+0  +0+0"))), fullBefore)
        << after.toStdString();
    EXPECT_TRUE(recordings().isEmpty());
    EXPECT_FALSE(QFile::exists(m_alertLog) && QFile(m_alertLog).size() > 0);
}

TEST_F(RecordingWindow, WithoutCameraOrSoundServerAnAreaChoiceAlertsAndCancels) {
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    // The presets have the webcam and the microphone on; nothing answers for either.
    tool({"defaults", "write", "screenRecordingDefaults", R"({"webcamVideo": 1, "microphoneAudio": 1})",
          "--type", "json"});
    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(10000));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    m_env.insert("PULSE_SERVER", QStringLiteral("tcp:127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    m_app.setProcessEnvironment(m_env);
    m_app.start(programPath("skyvessel"), {});
    ASSERT_TRUE(m_app.waitForStarted());
    QThread::msleep(2500);

    ASSERT_EQ(runProcess(programPath("skyvessel"), {"--show", "screen-recording"}, {}, false, m_env)
                  .exitCode,
              0);
    QThread::msleep(1500);
    x("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "300", "250",
                  "mousemove", "500", "400", "mouseup", "1"});
    QStringList ids;
    const auto alerts = [&] {
        ids.clear();
        QFile log(m_alertLog);
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    ids << QJsonDocument::fromJson(line).object().value("id").toString();
        ids.sort();
        return ids;
    };
    EXPECT_TRUE(waitUntil([&] { return alerts().size() >= 2; }, 30000));
    EXPECT_EQ(ids, (QStringList{"recordingCameraPermission", "recordingMicrophonePermission"}));
    // Cancelled: the control window is back at its first place at the top (not below the area),
    // no preview is left and no file made.
    EXPECT_TRUE(waitUntil([&] { return controlWindowPlace().y() >= 0 && controlWindowPlace().y() <= 10; }, 10000))
        << controlWindowPlace().y();
    EXPECT_TRUE(x("xdotool", {"search", "--onlyvisible", "--name", "^Webcam$"}).text().isEmpty());
    EXPECT_TRUE(recordings().isEmpty());
}
