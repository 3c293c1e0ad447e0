// The application as a process: it starts headless, says where its data lives, quits on SIGINT,
// a second start hands its request to the first one and exits at once, and a start removes
// what an upload killed half-way left behind.
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "platform/Paths.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

namespace {

class RunningApp {
public:
    explicit RunningApp(const QStringList& arguments = {}, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(extra);
        m_process.setProcessEnvironment(env);
        m_process.start(sv::test::programPath(QStringLiteral("skyvessel")), arguments);
    }
    ~RunningApp() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Until the start-up is over; false when the process ended or took too long.
    bool waitUntilRunning() {
        if (!m_process.waitForStarted(10000))
            return false;
        sv::test::waitUntil(
            [&] {
                m_process.waitForReadyRead(50);
                m_out += m_process.readAllStandardOutput();
                m_err += m_process.readAllStandardError();
                return m_out.contains("Press Ctrl+C") || m_process.state() == QProcess::NotRunning;
            },
            30000);
        return m_out.contains("Press Ctrl+C") && m_process.state() == QProcess::Running;
    }
    QByteArray out() const { return m_out; }
    QByteArray err() { return m_err += m_process.readAllStandardError(); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// The lines of the headless alert log that announce set-aside settings.
QList<QJsonObject> setAsideAlerts(const QString& path) {
    QList<QJsonObject> lines;
    for (const QByteArray& line : sv::test::readFile(path).split('\n')) {
        const QJsonObject alert = QJsonDocument::fromJson(line).object();
        if (alert.value("id").toString() == QLatin1String("settings.setAside"))
            lines << alert;
    }
    return lines;
}

QByteArray logText() {
    QByteArray all;
    QDirIterator it(sv::test::home() + QStringLiteral("/.local/state/Skyvessel 5/logs"), QDir::Files);
    while (it.hasNext())
        all += sv::test::readFile(it.next());
    return all;
}

TEST(SkyvesselApp, StartsHeadlessAndQuitsOnInterrupt) {
    RunningApp app;
    ASSERT_TRUE(app.waitUntilRunning()) << app.out().toStdString() << app.err().toStdString();
    EXPECT_TRUE(app.out().contains("Skyvessel 5/")) << app.out().toStdString();
    const QString socket = sv::test::home() + QStringLiteral("/.config/Skyvessel 5/instance");
    EXPECT_TRUE(QFileInfo::exists(socket));
    ::kill(static_cast<pid_t>(app.process().processId()), SIGINT);
    ASSERT_TRUE(app.process().waitForFinished(10000));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
    // The process ends before Qt's own ending, but only once everything of its own is put away:
    // the log is written to its last line and the instance's socket is gone.
    EXPECT_TRUE(logText().contains("Skyvessel quits")) << logText().right(2000).toStdString();
    EXPECT_FALSE(QFileInfo::exists(socket));
}

TEST(SkyvesselApp, ASecondStartHandsItsRequestToTheFirstAndExitsAtOnce) {
    RunningApp first({QStringLiteral("--trace-startup")});
    ASSERT_TRUE(first.waitUntilRunning()) << first.err().toStdString();
    // The trace names the steps in their order.
    const QByteArray trace = first.err();
    const qsizetype keyed = trace.indexOf("startup: keySecureDefaults\n");
    const qsizetype logging = trace.indexOf("startup: setUpLogging\n");
    const qsizetype last = trace.indexOf("startup: createSortIndexFromLegacySorting\n");
    EXPECT_GE(keyed, 0) << trace.toStdString();
    EXPECT_LT(keyed, logging);
    EXPECT_LT(logging, last);

    // Only the user can reach the socket.
    const QString socket = sv::test::home() + QStringLiteral("/.config/Skyvessel 5/instance");
    ASSERT_TRUE(QFileInfo::exists(socket));
    EXPECT_EQ(QFileInfo(QFileInfo(socket).path()).permissions() & 0x0077, 0);

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    second.start(sv::test::programPath(QStringLiteral("skyvessel")), {QStringLiteral("--show"), QStringLiteral("about")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(second.readAllStandardOutput().contains("Skyvessel is running")) << "it did not start a second time";
    EXPECT_TRUE(sv::test::waitUntil([] { return logText().contains("Showing the about window"); }, 10000))
        << logText().right(2000).toStdString();

    // A start without arguments is a reopen: the first instance opens its popover.
    QProcess third;
    third.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
    ASSERT_TRUE(third.waitForFinished(10000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(SkyvesselApp, ASocketLeftByAnEndedProcessDoesNotStopTheNextStart) {
    {
        RunningApp crashed;
        ASSERT_TRUE(crashed.waitUntilRunning());
        crashed.process().kill();
        crashed.process().waitForFinished(5000);
    }
    ASSERT_TRUE(QFileInfo::exists(sv::test::home() + QStringLiteral("/.config/Skyvessel 5/instance")));
    RunningApp next;
    EXPECT_TRUE(next.waitUntilRunning()) << next.err().toStdString();
}

TEST(SkyvesselApp, ADamagedSettingsFileIsSetAsideAndAnnouncedOnce) {
    const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") +
                             QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
    const QByteArray cut("<?xml version=\"1.0\"?><plist><dict><key>connections</key><da");
    sv::test::writeFile(settings, cut);
    const QString alertLog = sv::test::home() + QStringLiteral("/alerts.jsonl");
    QProcessEnvironment env;
    env.insert(QStringLiteral("SV_ALERT_LOG"), alertLog);
    const auto startAndQuit = [&env] {
        RunningApp app({}, env);
        const bool running = app.waitUntilRunning();
        ::kill(static_cast<pid_t>(app.process().processId()), SIGINT);
        app.process().waitForFinished(10000);
        return running;
    };

    ASSERT_TRUE(startAndQuit());
    const QStringList copies = QDir(QFileInfo(settings).absolutePath())
                                   .entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QFileInfo(settings).absolutePath() + QLatin1Char('/') + copies.first();
    EXPECT_EQ(sv::test::readFile(copy), cut);
    const QList<QJsonObject> lines = setAsideAlerts(alertLog);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().value("text").toString().contains(copy))
        << lines.first().value("text").toString().toStdString();

    // The file written at that start is whole: the next start has nothing to say.
    ASSERT_TRUE(startAndQuit());
    EXPECT_EQ(setAsideAlerts(alertLog).size(), 1);
}

// A store that takes a request and then keeps silent, with a connection to it and a file of
// 400 MB: an upload of it stays under way with its copy staged.
class SilentStore {
public:
    bool start() {
        if (!m_store.start())
            return false;
        // Small requests get their answer after two minutes, a large body is not read on.
        sv::test::FakeHttpResponse silent;
        silent.delayMs = 120000;
        silent.stopReadingAfterBodyBytes = 1 << 20;
        m_store.route("*", "*", silent);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_store.port());
        const sv::test::ProcessRun added = sv::test::runProcess(
            sv::test::programPath(QStringLiteral("svtool")),
            {"connections", "add", "customs3", "--name", "Silent", "--field", "s3_bucket=b",
             "--field", "customs3_server=" + server, "--field", "customs3_region=us-east-1",
             "--field", "s3_region=" + server, "--field", "s3_access_key=AK", "--bool",
             "s3_pathStyle=true", "--bool", "s3_ssl=false", "--secret", "SK"});
        m_key = added.text();
        QFile big(movie());
        return added.exitCode == 0 && big.open(QIODevice::WriteOnly) &&
               big.resize(400LL * 1024 * 1024);
    }
    QString key() const { return m_key; }
    static QString movie() { return sv::test::home() + QStringLiteral("/big movie.mov"); }
    static QFileInfoList staged() {
        return QDir(*sv::paths::stagingFolder())
            .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Whether the upload ended by failure and was offered for retry.
    static bool offeredForRetry() {
        return sv::test::runProcess(sv::test::programPath(QStringLiteral("svtool")),
                                    {"defaults", "read", "aborted"})
            .text()
            .contains(QStringLiteral("big movie"));
    }
    // Until the store was asked and the copy is staged.
    bool waitForTheTransfer() const {
        return sv::test::waitUntil(
            [&] { return m_store.requestCount() > 0 && !staged().isEmpty(); }, 15000);
    }

private:
    sv::test::FakeHttpServer m_store;
    QString m_key;
};

TEST(SkyvesselApp, AStartRemovesTheStagedCopyOfAnUploadKilledHalfWay) {
    SilentStore store;
    ASSERT_TRUE(store.start());
    const QString movie = SilentStore::movie();
    const auto staged = &SilentStore::staged;

    QProcess upload;
    upload.start(sv::test::programPath(QStringLiteral("svtool")),
                 {"upload", "--connection", store.key(), movie});
    ASSERT_TRUE(upload.waitForStarted(10000));
    ASSERT_TRUE(store.waitForTheTransfer()) << upload.readAllStandardError().toStdString();
    ASSERT_FALSE(SilentStore::offeredForRetry()) << "the upload is still under way";
    const QFileInfo copy = staged().first();
    EXPECT_EQ(copy.size(), 400LL * 1024 * 1024);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(copy.filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "only the user reads a staged copy";
    upload.kill();
    ASSERT_TRUE(upload.waitForFinished(10000));
    ASSERT_TRUE(copy.exists());

    RunningApp app;
    ASSERT_TRUE(app.waitUntilRunning()) << app.err().toStdString();
    EXPECT_TRUE(staged().isEmpty()) << staged().first().filePath().toStdString();
    EXPECT_TRUE(QFileInfo::exists(movie)) << "the user's file stays";
    EXPECT_TRUE(QDir(*sv::paths::applicationFolder())
                    .entryList({QStringLiteral("big*")}, QDir::AllEntries)
                    .isEmpty());
}

TEST(SkyvesselApp, QuittingDuringAnUploadStopsItAsTheUsersAbort) {
    SilentStore store;
    ASSERT_TRUE(store.start());
    QProcessEnvironment env;
    env.insert(QStringLiteral("SV_DBUS_NAME"),
               QStringLiteral("net.lumeno.Skyvessel.Quit%1").arg(::getpid()));
    env.insert(QStringLiteral("SV_LOCAL_ENDPOINT_PORT"), QStringLiteral("off"));
    RunningApp app({}, env);
    ASSERT_TRUE(app.waitUntilRunning()) << app.err().toStdString();
    QProcessEnvironment svEnv = QProcessEnvironment::systemEnvironment();
    svEnv.insert(env);
    QProcess sv;
    sv.setProcessEnvironment(svEnv);
    sv.start(sv::test::programPath(QStringLiteral("sv")), {SilentStore::movie()});
    ASSERT_TRUE(store.waitForTheTransfer()) << app.err().toStdString();
    ASSERT_FALSE(SilentStore::offeredForRetry()) << "the upload is still under way";

    ::kill(static_cast<pid_t>(app.process().processId()), SIGINT);
    ASSERT_TRUE(app.process().waitForFinished(15000)) << "the quit waits a few seconds at most";
    EXPECT_EQ(app.process().exitCode(), 0);
    EXPECT_TRUE(SilentStore::staged().isEmpty()) << "the staged copy goes with the abort";
    EXPECT_TRUE(sv.waitForFinished(15000));
    EXPECT_NE(sv.exitCode(), 0) << "the caller hears that nothing was uploaded";
    EXPECT_FALSE(SilentStore::offeredForRetry()) << "a user's abort is not offered for retry";
}

} // namespace
