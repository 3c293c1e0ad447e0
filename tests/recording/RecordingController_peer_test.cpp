// The recording controller driven headless through svtool record-session on a display of the
// test's own (Xvfb 1280 × 720 with openbox and xclock) and a `local` connection: the clock, the
// pause/restart gate, restart and cancel with their files, the window choice, and Do Not Disturb
// over GNOME settings (keyfile backend) or the notification server's inhibit.
#include "fakes/FakeNotificationServer.h"
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Probe {
    QString codec;
    int width = 0;
    int height = 0;
    double duration = 0;
};

Probe probe(const QString& file) {
    const ProcessRun run =
        runProcess(QStringLiteral("ffprobe"),
                   {"-v", "error", "-select_streams", "v:0", "-show_entries",
                    "format=duration:stream=codec_name,width,height", "-of", "json", file});
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    const QJsonObject s = o.value("streams").toArray().at(0).toObject();
    return {s.value("codec_name").toString(), s.value("width").toInt(), s.value("height").toInt(),
            o.value("format").toObject().value("duration").toString().toDouble()};
}

class Controller : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = new XvfbDisplay();
        ASSERT_TRUE(s_display->start(QStringLiteral("1280x720x24")).ok());
        ASSERT_TRUE(s_display
                        ->run(QStringLiteral("xclock"),
                              {QStringLiteral("-update"), QStringLiteral("1"),
                               QStringLiteral("-geometry"), QStringLiteral("200x150+300+200")})
                        .ok());
        ASSERT_TRUE(s_display->waitUntilViewable(QStringLiteral("xclock")).ok());
        ASSERT_TRUE(s_display->run(QStringLiteral("openbox"), {}).ok());
        QThread::msleep(500);
    }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override {
        m_env = s_display->environment();
        m_env.insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_env.insert("SV_ALERT_LOG", home() + "/alerts-" + testName() + ".jsonl");
        m_out = makeFolder("published-" + testName());
        for (const char* key : {"debug_keepScreenRecordings", "enableDNDForRecording",
                                "screenRecordingDefaults", "useFfmpegToConvert"})
            tool({"defaults", "delete", key});
        tool({"defaults", "write", "hasSeenScreenRecordingStopHelp2", "true", "--type", "bool"});
        tool({"secure", "write", "screenshot_floating", "false", "--type", "bool"});
        const ProcessRun add = tool(
            {"connections", "add", "local", "--name", testName(), "--field", "savePath=" + m_out});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        ASSERT_EQ(tool({"connections", "active", add.text()}).exitCode, 0);
    }
    static QString testName() {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ProcessRun run(const QString& program, const QStringList& args) {
        return runProcess(program, args, {}, false, m_env);
    }
    ProcessRun tool(const QStringList& args, int timeoutMs = 120000) {
        return runProcess(programPath("svtool"), args, {}, false, m_env, timeoutMs);
    }
    QJsonObject session(const QStringList& args) {
        const ProcessRun run = tool(QStringList{"record-session"} + args + QStringList{"--json"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object();
    }
    int historyRows() {
        return QJsonDocument::fromJson(tool({"history", "list", "--json"}).out).array().size();
    }
    static QStringList recordings() {
        return QDir(home() + "/.local/share/Skyvessel 5")
            .entryList({"Screen-*.mov", "Screen-*.mp4", "Screen-*.wav*"}, QDir::Files);
    }
    QStringList published() const { return QDir(m_out).entryList(QDir::Files); }

    static XvfbDisplay* s_display;
    QProcessEnvironment m_env;
    QString m_out;
};

XvfbDisplay* Controller::s_display = nullptr;

} // namespace

TEST_F(Controller, AreaRecordingWithPauseGatesTheButtonsAndSubtractsThePause) {
    const int before = historyRows();
    const QJsonObject o = session(
        {"--area", "100,100,400,300", "--seconds", "8", "--pause-at", "3", "--resume-at", "5"});
    // The control window was placed below the area.
    EXPECT_EQ(o.value("placedAt").toArray(), (QJsonArray{100, 410}));
    bool sawPaused = false, sawEnabled = false;
    for (const QJsonValue& v : o.value("samples").toArray()) {
        const QJsonObject s = v.toObject();
        const double t = s.value("t").toDouble();
        if (t < 1.9) {
            EXPECT_FALSE(s.value("pause").toBool()) << t;
            EXPECT_FALSE(s.value("restart").toBool()) << t;
        }
        if (t > 2.2 && t < 2.9)
            sawEnabled = sawEnabled || (s.value("pause").toBool() && s.value("restart").toBool());
        if (t > 3.1 && t < 4.9)
            sawPaused = sawPaused || s.value("status").toString() == " Paused";
    }
    EXPECT_TRUE(sawEnabled);
    EXPECT_TRUE(sawPaused);
    const QJsonArray clock = o.value("clock").toArray();
    ASSERT_FALSE(clock.isEmpty());
    EXPECT_EQ(clock.last().toString(), " 00:06");
    for (const QJsonValue& text : clock) // nothing posted while paused: never 00:07 or later
        EXPECT_LE(text.toString(), QStringLiteral(" 00:06"));

    EXPECT_EQ(historyRows(), before + 1);
    const QStringList files = published();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(".mp4"));
    const Probe p = probe(m_out + "/" + files[0]);
    EXPECT_EQ(p.codec, "h264");
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 300);
    // Eight seconds less the two paused ones, counted from when the engine began: on a busy
    // machine it begins a little after the session's clock, and the movie is that much shorter.
    const double began = o.value("recordingAt").toDouble();
    ASSERT_GE(began, 0);
    EXPECT_LE(p.duration, 6.5);
    EXPECT_GE(p.duration, 8.1 - began - 2 - 0.5) << "recording began at " << began << " s";
}

TEST_F(Controller, RestartDiscardsTheFirstFileUnlessRecordingsAreKept) {
    for (const char* keep : {"false", "true"}) {
        SCOPED_TRACE(keep);
        tool({"defaults", "write", "debug_keepScreenRecordings", keep, "--type", "bool"});
        const int before = historyRows();
        const QJsonObject o =
            session({"--area", "100,100,400,300", "--seconds", "6", "--restart-at", "3"});
        const QJsonArray saving = o.value("saving").toArray();
        ASSERT_EQ(saving.size(), 2);
        EXPECT_NE(saving[0], saving[1]);
        ASSERT_EQ(o.value("discarded").toArray().size(), 1);
        // The first recording's working file stays only when recordings are kept.
        EXPECT_EQ(o.value("discardedKept").toArray().isEmpty(), QString(keep) == "false");
        EXPECT_FALSE(o.value("delivered").toString().isEmpty());
        EXPECT_EQ(historyRows(), before + 1);
    }
}

TEST_F(Controller, CancelDeliversNothingAndShowsTheWindowAtTheTopRight) {
    const QStringList had = recordings();
    const int before = historyRows();
    const QJsonObject o =
        session({"--area", "100,100,400,300", "--seconds", "5", "--cancel-at", "2"});
    EXPECT_TRUE(o.value("delivered").toString().isEmpty());
    EXPECT_EQ(o.value("state").toString(), "aborted");
    EXPECT_TRUE(o.value("windowVisible").toBool());
    EXPECT_TRUE(o.value("discardedKept").toArray().isEmpty());
    // Back at the top right where it was before the area moved it.
    EXPECT_EQ(o.value("windowPosition").toArray(), (QJsonArray{1280 - 360 - 10, 5}));
    EXPECT_EQ(historyRows(), before);
    EXPECT_EQ(recordings(), had);
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(Controller, TheWindowsMenuListsXclockAndItsRecordingHasItsSize) {
    const ProcessRun list = tool({"recording-windows", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    quint32 xclock = 0;
    for (const QJsonValue& v : QJsonDocument::fromJson(list.out).array())
        if (v.toObject().value("title").toString() == "XClock - xclock")
            xclock = quint32(v.toObject().value("id").toInteger());
    ASSERT_NE(xclock, 0u) << list.out.toStdString();
    const ProcessRun all = tool({"recording-windows", "--all", "--json"});
    EXPECT_GE(QJsonDocument::fromJson(all.out).array().size(),
              QJsonDocument::fromJson(list.out).array().size());

    // A dock is the desktop's own: listed only with every window shown. A window's icon comes
    // with its entry.
    const QString id = QString::number(xclock);
    const auto entryOf = [&](const QStringList& arguments) {
        const ProcessRun listed = tool(arguments);
        for (const QJsonValue& v : QJsonDocument::fromJson(listed.out).array())
            if (quint32(v.toObject().value("id").toInteger()) == xclock)
                return v.toObject();
        return QJsonObject();
    };
    ASSERT_EQ(run(QStringLiteral("xprop"),
                  {"-id", id, "-f", "_NET_WM_ICON", "32c", "-set", "_NET_WM_ICON",
                   "2,2,4294901760,4294901760,4294901760,4294901760"})
                  .exitCode,
              0);
    EXPECT_EQ(entryOf({"recording-windows", "--json"}).value("icon").toArray(), (QJsonArray{2, 2}));
    ASSERT_EQ(run(QStringLiteral("xprop"), {"-id", id, "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"})
                  .exitCode,
              0);
    EXPECT_TRUE(entryOf({"recording-windows", "--json"}).isEmpty());
    EXPECT_FALSE(entryOf({"recording-windows", "--all", "--json"}).isEmpty());
    run(QStringLiteral("xprop"), {"-id", id, "-remove", "_NET_WM_WINDOW_TYPE"});
    run(QStringLiteral("xprop"), {"-id", id, "-remove", "_NET_WM_ICON"});

    const QJsonObject o = session({"--window", QString::number(xclock), "--seconds", "2"});
    const QStringList files = published();
    ASSERT_EQ(files.size(), 1) << QJsonDocument(o).toJson().toStdString();
    const Probe p = probe(m_out + "/" + files[0]);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 150);
}

TEST_F(Controller, DoNotDisturbThroughGnomeSettingsIsOnlyUndoneWhenTheRecordingSwitchedIt) {
    m_env.insert("GSETTINGS_BACKEND", "keyfile");
    tool({"defaults", "write", "enableDNDForRecording", "true", "--type", "bool"});
    const auto banners = [this] {
        return runProcess("gsettings", {"get", "org.gnome.desktop.notifications", "show-banners"},
                          {}, false, m_env)
            .text();
    };
    for (const char* before : {"true", "false"}) {
        SCOPED_TRACE(before);
        runProcess("gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", before},
                   {}, false, m_env);
        QProcess recording;
        recording.setProcessEnvironment(m_env);
        recording.start(programPath("svtool"),
                        {"record-session", "--area", "100,100,400,300", "--seconds", "4"});
        ASSERT_TRUE(recording.waitForStarted());
        QThread::msleep(2500);
        EXPECT_EQ(banners(), "false");
        ASSERT_TRUE(recording.waitForFinished(120000));
        EXPECT_EQ(recording.exitCode(), 0) << recording.readAllStandardError().toStdString();
        EXPECT_EQ(banners(), QString(before));
    }
}

TEST_F(Controller, DoNotDisturbWithoutTheSchemaInhibitsTheNotificationServer) {
    const QString empty = makeFolder("no-schemas");
    m_env.insert("XDG_DATA_DIRS", empty);
    m_env.insert("GSETTINGS_SCHEMA_DIR", empty);
    tool({"defaults", "write", "enableDNDForRecording", "true", "--type", "bool"});
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    const ProcessRun status = tool({"dnd", "status", "--json"});
    EXPECT_EQ(QJsonDocument::fromJson(status.out).object().value("mechanism").toString(),
              "inhibit");
    session({"--area", "100,100,400,300", "--seconds", "3"});
    const QList<InhibitCall> calls = server.inhibitCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].method, "Inhibit");
    EXPECT_EQ(calls[1].method, "UnInhibit");
    EXPECT_EQ(calls[0].cookie, calls[1].cookie);
}
