// One upload's cost when the activity log is long, in two homes, one whose log is empty and one
// whose log holds SV_BENCH_EVENTS events (default 50,000), in alternating rounds
// (SV_BENCH_ROUNDS, default 15), medians, each ratio printed against the budget of 1.1:
//
//  - `sv FILE` through the running application (one started in each home, headless, as a
//    returning user) to a local-folder connection, from sv's start until it prints the link:
//    what a user waits for. The application lets the link out before it records the event, which
//    it writes in the background; between rounds the benchmark waits, untimed, until that event
//    is on disk and the writer has let go of the log's lock, so no round pays for the previous
//    round's write. The budget applies to this line.
//  - `svtool upload` of the same file to the same connection as a whole program (start-up, the
//    upload, its history record and its activity event written to disk before it exits).
//
// Every append changes the archive from its 47th byte on (the new events' references come right
// after the stored ones, so everything behind them moves, and the references in it change), so
// the file is written whole each time. Beside the ratios it prints that least cost: copying the
// long log to a new file beside it, flushed to the disk, renamed and the folder flushed (what
// replacing it safely takes), and the ratio `svtool upload` would have if the append cost only
// that; and the appender's own processor time for one event added to the long log in memory
// (reading and checking the stored archive and making the new one, no disk).
//
// After the run the applications are quit (which waits for their writes) and Python's plistlib
// must find every event in the long log: the stored ones and one for each upload. Run it inside
// scripts/test-session (the application secret lives in the keyring).
// `activity_append --append-only` prints only the appender's own time, for profiling.
#include "BenchProcess.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "store/ActivityLog.h"
#include "store/ActivityLogAppender.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace sv::bench;

namespace {

constexpr double kBudget = 1.1;

struct Home {
    QString root;
    QStringList environment;
    QString connection;
    QString logPath() const { return root + QStringLiteral("/data/Skyvessel 5/activitylog.data"); }
};

QProcessEnvironment environmentOf(const QStringList& entries) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : entries)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    return env;
}

Home makeHome(const QString& root, const QString& name) {
    Home h;
    h.root = root;
    QDir().mkpath(root + QStringLiteral("/data/Skyvessel 5"));
    QFile::setPermissions(root + QStringLiteral("/data/Skyvessel 5"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The application's D-Bus name and side files are the home's own, so that two run at once.
    h.environment = {QStringLiteral("HOME=") + root,
                     QStringLiteral("XDG_CONFIG_HOME=") + root + QStringLiteral("/config"),
                     QStringLiteral("XDG_DATA_HOME=") + root + QStringLiteral("/data"),
                     QStringLiteral("XDG_STATE_HOME=") + root + QStringLiteral("/state"),
                     QStringLiteral("XDG_CACHE_HOME=") + root + QStringLiteral("/cache"),
                     QStringLiteral("SV_ENABLE_LOCAL_BRANCH=1"),
                     QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                     QStringLiteral("SV_DBUS_NAME=net.lumeno.Skyvessel.BenchAppend%1%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(name),
                     QStringLiteral("SV_LOCAL_ENDPOINT_PORT=off"),
                     QStringLiteral("SV_ALERT_LOG=") + root + QStringLiteral("/alerts.jsonl"),
                     QStringLiteral("SV_BROWSER_LOG=") + root + QStringLiteral("/browser.log")};
    return h;
}

// Runs svtool in `home` for the set-up, returning its standard output (empty on failure).
QByteArray setUp(const QString& tool, const Home& home, const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(environmentOf(home.environment));
    p.start(tool, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "activity_append: svtool %s failed: %s\n",
                     qPrintable(arguments.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        return {};
    }
    const QByteArray out = p.readAllStandardOutput().trimmed();
    return out.isEmpty() ? QByteArray("ok") : out;
}

// A log as years of use leave it: uploads with their records, now and then a deletion.
QList<sv::ActivityLogEvent> longLog(int count) {
    QList<sv::ActivityLogEvent> events;
    events.reserve(count);
    QDateTime date = QDateTime::currentDateTimeUtc().addDays(-count / 20);
    for (int i = 0; i < count; ++i) {
        date = date.addSecs(31 + i % 7000);
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        const QString name = QStringLiteral("Screenshot %1.png").arg(i);
        if (i % 10 == 9)
            events.append(sv::ActivityLogEvent(
                QUuid::createUuid(), date, sv::ActivityLogEvent::DeletedHistory,
                QStringLiteral("%1 was deleted from the history").arg(name), id, std::nullopt));
        else
            events.append(sv::ActivityLogEvent(
                QUuid::createUuid(), date, sv::ActivityLogEvent::Upload,
                QStringLiteral("%1 has been uploaded to Work server").arg(name), id,
                QStringLiteral("https://files.example.net/u/%1.png").arg(id.left(12))));
    }
    return events;
}

// Seconds to write a copy of `path` to a new file beside it, flushed, renamed and the folder
// flushed as the log's writer replaces the log (the copy is removed afterwards); negative on
// failure.
double copySeconds(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = in.size();
    QElapsedTimer clock;
    clock.start();
    const uchar* bytes = in.map(0, size);
    const QString copy = path + QStringLiteral(".bench-copy");
    QSaveFile out(copy);
    bool ok = bytes && out.open(QIODevice::WriteOnly);
    for (qint64 at = 0; ok && at < size; at += 256 * 1024) {
        const qint64 n = std::min<qint64>(256 * 1024, size - at);
        ok = out.write(reinterpret_cast<const char*>(bytes) + at, n) == n;
    }
    ok = ok && out.commit();
    // And the folder flushed, as the writer does to put the rename on disk.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QFile::remove(copy);
    return ok ? seconds : -1;
}

// Takes what is written and keeps none of it.
class Discard : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The appender's processor time for one event, like an upload's, added to the archive at
// `path` in memory: median of `rounds` (and the least in `least`); negative when it declines.
double appenderSeconds(const QString& path, int rounds, double* least = nullptr) {
    QFile in(path);
    const uchar* bytes = in.open(QIODevice::ReadOnly) ? in.map(0, in.size()) : nullptr;
    if (!bytes)
        return -1;
    const QByteArrayView archive(bytes, in.size());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        const QList<sv::ActivityLogEvent> added{sv::ActivityLogEvent(
            QUuid::createUuid(), QDateTime::currentDateTimeUtc(), sv::ActivityLogEvent::Upload,
            QStringLiteral("notes.txt has been uploaded to Here"), id,
            QStringLiteral("file:///published/%1.txt").arg(id))};
        Discard out;
        out.open(QIODevice::WriteOnly);
        const double started = threadCpuSeconds();
        if (!sv::ActivityLogAppender::append(archive, added, out))
            return -1;
        times.push_back(threadCpuSeconds() - started);
    }
    if (least)
        *least = *std::min_element(times.begin(), times.end());
    return median(times);
}

// The number of events Python's plistlib finds in the log, -1 when it cannot read it.
int eventsReadByPython(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import plistlib, sys\n"
                            "p = plistlib.load(open(sys.argv[1], 'rb'))\n"
                            "o = p['$objects']\n"
                            "root = o[p['$top']['root']]\n"
                            "events = [o[r] for r in root['NS.objects']]\n"
                            "assert all(o[e['$class']]['$classname'] == 'ActivityLogEvent' "
                            "and isinstance(o[e['message']], str) for e in events)\n"
                            "print(len(events))\n"),
             path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "activity_append: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return p.readAllStandardOutput().trimmed().toInt();
}

// The application running headless in a home, its output in a file there.
class RunningApp {
public:
    bool start(const QString& program, const Home& home) {
        m_log = home.root + QStringLiteral("/app.log");
        m_process.setProcessEnvironment(environmentOf(home.environment));
        m_process.setStandardOutputFile(m_log);
        m_process.setStandardErrorFile(m_log + QStringLiteral(".err"));
        m_process.start(program, {});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
            QFile f(m_log);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("Press Ctrl+C"))
                return true;
            m_process.waitForFinished(50);
        }
        QFile err(m_log + QStringLiteral(".err"));
        err.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "activity_append: the application did not start: %s\n",
                     err.readAll().constData());
        return false;
    }
    // Quits it as Ctrl+C does; its writes in progress end first.
    bool quit() {
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.terminate();
        return m_process.waitForFinished(120000) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    ~RunningApp() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QString m_log;
};

// `sv --connection NAME FILE` in `home`, timed from its start until it prints the link; it
// then waits, untimed, until the upload's event has been written to the home's log.
Run svUpload(const QString& sv, const Home& home, const QString& file) {
    const sv::FileStamp before = sv::stampOf(home.logPath());
    QProcess p;
    p.setProcessEnvironment(environmentOf(home.environment));
    QElapsedTimer clock;
    clock.start();
    p.start(sv, {QStringLiteral("--connection"), QStringLiteral("Here"), file});
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(120000);
    Run run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    const QByteArray link = p.readLine().trimmed();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || link.isEmpty()) {
        std::fprintf(stderr, "activity_append: sv failed: %s %s\n", link.constData(),
                     p.readAllStandardError().constData());
        return run;
    }
    QElapsedTimer waited;
    waited.start();
    while (sv::stampOf(home.logPath()) == before && waited.elapsed() < 60000)
        QThread::msleep(2);
    run.ok = sv::stampOf(home.logPath()) != before;
    if (!run.ok)
        std::fprintf(stderr, "activity_append: the upload's event was not written\n");
    // The writer holds the log's lock until it has let go of the version it replaced.
    sv::FileLock finished(home.logPath() + QStringLiteral(".lock"));
    return run;
}

int appendOnly(int count, int rounds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("activitylog.data"));
    if (!sv::ActivityLog(path).saveEventsToPlist(longLog(count)).ok())
        return 2;
    double least = 0;
    const double seconds = appenderSeconds(path, rounds, &least);
    std::printf("activity-append: the appender alone, one event added to %d in memory, median of "
                "%d: %.1f ms of processor time (least %.1f ms; load %s)\n",
                count, rounds, seconds * 1000, least * 1000, qPrintable(loadAverage()));
    return seconds >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = int(setting("SV_BENCH_EVENTS", 50000));
    const int rounds = int(setting("SV_BENCH_ROUNDS", 15));
    if (app.arguments().contains(QStringLiteral("--append-only")))
        return appendOnly(count, std::max(rounds, 30));
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString tool = qEnvironmentVariableIsSet("SV_SVTOOL")
                             ? qEnvironmentVariable("SV_SVTOOL")
                             : bin + QStringLiteral("/tools/svtool/svtool");
    const QString application = bin + QStringLiteral("/src/app/skyvessel");
    const QString sv = bin + QStringLiteral("/tools/sv/sv");
    QTemporaryDir dir;
    Home empty = makeHome(dir.filePath(QStringLiteral("empty")), QStringLiteral("Empty"));
    Home full = makeHome(dir.filePath(QStringLiteral("full")), QStringLiteral("Full"));
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(64 * 1024, 'n')) != 64 * 1024)
        return 2;
    f.close();
    for (Home* h : {&empty, &full}) {
        h->connection = QString::fromUtf8(
            setUp(tool, *h,
                  {QStringLiteral("connections"), QStringLiteral("add"), QStringLiteral("local"),
                   QStringLiteral("--name"), QStringLiteral("Here"), QStringLiteral("--field"),
                   QStringLiteral("savePath=") + h->root + QStringLiteral("/published")}));
        // A returning user: the application starts to its icon and nothing more.
        for (const char* key : {"hasAcceptedEula", "WelcomeSkyvessel5Seen"})
            if (h->connection.isEmpty() ||
                setUp(tool, *h,
                      {QStringLiteral("defaults"), QStringLiteral("write"),
                       QString::fromLatin1(key), QStringLiteral("true"), QStringLiteral("--type"),
                       QStringLiteral("bool")})
                    .isEmpty())
                return 2;
    }
    if (!sv::ActivityLog(full.logPath()).saveEventsToPlist(longLog(count)).ok())
        return 2;
    const double appender = appenderSeconds(full.logPath(), std::max(rounds, 15));

    // The running application: what the user waits for.
    RunningApp emptyApp, fullApp;
    if (!emptyApp.start(application, empty) || !fullApp.start(application, full))
        return 2;
    // A first upload in each, so the history exists in both before anything is timed.
    if (!svUpload(sv, empty, file).ok || !svUpload(sv, full, file).ok)
        return 1;
    const Medians running = medianOf(
        rounds, [&](bool withLongLog) { return svUpload(sv, withLongLog ? full : empty, file); });
    if (!running.ok)
        return 1;
    const bool quitEmpty = emptyApp.quit(), quitFull = fullApp.quit();
    if (!quitEmpty || !quitFull) {
        std::fprintf(stderr, "activity_append: an application did not quit cleanly\n");
        return 1;
    }

    // svtool as a whole program.
    const auto upload = [&](const Home& h) {
        return runProcess(
            {tool, QStringLiteral("upload"), QStringLiteral("--connection"), h.connection, file},
            h.environment, true);
    };
    if (!upload(empty).ok || !upload(full).ok) {
        std::fprintf(stderr, "activity_append: an upload failed\n");
        return 1;
    }
    const Medians whole =
        medianOf(rounds, [&](bool withLongLog) { return upload(withLongLog ? full : empty); });
    if (!whole.ok) {
        std::fprintf(stderr, "activity_append: an upload failed\n");
        return 1;
    }
    std::vector<double> copies;
    for (int i = 0; i < rounds; ++i)
        copies.push_back(copySeconds(full.logPath()));
    const double copy = median(copies);
    const int expected = count + 2 * (rounds + 1);
    const int read = eventsReadByPython(full.logPath());
    std::printf(
        "activity-append: one upload to a local folder, empty log against %d events (%.1f MiB), "
        "median of %d alternating rounds (load %s)\n"
        "  sv FILE through the running application, until the link is printed:\n"
        "    empty log %8.1f ms   long log %8.1f ms   ratio %.2f (budget %.2f: %s)   <- the "
        "budget applies here\n"
        "  svtool upload as a whole program (the event written before it exits):\n"
        "    empty log %8.1f ms   long log %8.1f ms   ratio %.2f (no budget: it waits for the "
        "write)\n"
        "  least cost of rewriting the log (copy, flush, rename, folder flush) %.1f ms: svtool's "
        "ratio %.2f at "
        "best\n"
        "  the appender's processor time for one event (in memory, no disk) %.1f ms\n"
        "  plistlib reads %d of %d events\n",
        count, double(QFileInfo(full.logPath()).size()) / 1048576.0, rounds,
        qPrintable(loadAverage()), running.reference * 1000, running.ours * 1000, running.ratio(),
        kBudget, running.ratio() <= kBudget ? "within" : "OVER", whole.reference * 1000,
        whole.ours * 1000, whole.ratio(), copy * 1000, (whole.reference + copy) / whole.reference,
        appender * 1000, read, expected);
    return read == expected && running.ratio() <= kBudget ? 0 : 1;
}
