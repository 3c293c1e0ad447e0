// One upload's cost when the activity log is long: `svtool upload` of the same small file to a
// local-folder connection (the whole program: start-up, the upload, its history record and its
// activity event written to disk) in two homes, one whose log is empty and one whose log holds
// SV_BENCH_EVENTS events (default 50,000), in alternating rounds (SV_BENCH_ROUNDS, default 9).
// Prints both medians and their ratio against the budget of 1.1, then checks with Python's
// plistlib that the long log still holds every event. Run it inside scripts/test-session (the
// application secret lives in the keyring).
//
// Every append changes the archive from its 47th byte on (the new events' references come right
// after the stored ones, so everything behind them moves, and the references in it change), so
// the file is written whole each time. Beside the ratio it prints that least cost: copying the
// long log to a new file beside it, flushed to the disk and renamed (what replacing it safely
// takes), median of the same rounds, and the ratio an upload would have if the append cost
// only that.
#include "BenchProcess.h"
#include "store/ActivityLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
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

Home makeHome(const QString& root) {
    Home h;
    h.root = root;
    QDir().mkpath(root + QStringLiteral("/data/Skyvessel 5"));
    QFile::setPermissions(root + QStringLiteral("/data/Skyvessel 5"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    h.environment = {QStringLiteral("HOME=") + root,
                     QStringLiteral("XDG_CONFIG_HOME=") + root + QStringLiteral("/config"),
                     QStringLiteral("XDG_DATA_HOME=") + root + QStringLiteral("/data"),
                     QStringLiteral("XDG_STATE_HOME=") + root + QStringLiteral("/state"),
                     QStringLiteral("XDG_CACHE_HOME=") + root + QStringLiteral("/cache"),
                     QStringLiteral("SV_ENABLE_LOCAL_BRANCH=1"),
                     QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    return h;
}

// Runs svtool in `home` for the set-up, returning its standard output (empty on failure).
QByteArray setUp(const QString& tool, const Home& home, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : home.environment)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(tool, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "activity_append: svtool %s failed: %s\n",
                     qPrintable(arguments.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput().trimmed();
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

// Seconds to write a copy of `path` to a new file beside it, flushed and renamed as the log's
// writer replaces the log (the copy is removed afterwards); negative on failure.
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
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QFile::remove(copy);
    return ok ? seconds : -1;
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = int(setting("SV_BENCH_EVENTS", 50000));
    const int rounds = int(setting("SV_BENCH_ROUNDS", 9));
    const QString tool =
        qEnvironmentVariableIsSet("SV_SVTOOL")
            ? qEnvironmentVariable("SV_SVTOOL")
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/svtool/svtool");
    QTemporaryDir dir;
    Home empty = makeHome(dir.filePath(QStringLiteral("empty")));
    Home full = makeHome(dir.filePath(QStringLiteral("full")));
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
        if (h->connection.isEmpty())
            return 2;
    }
    if (!sv::ActivityLog(full.logPath()).saveEventsToPlist(longLog(count)).ok())
        return 2;
    const auto upload = [&](const Home& h) {
        return runProcess(
            {tool, QStringLiteral("upload"), QStringLiteral("--connection"), h.connection, file},
            h.environment, true);
    };
    // A first upload in each, so the history exists in both before anything is timed.
    if (!upload(empty).ok || !upload(full).ok) {
        std::fprintf(stderr, "activity_append: an upload failed\n");
        return 1;
    }
    const Medians m =
        medianOf(rounds, [&](bool withLongLog) { return upload(withLongLog ? full : empty); });
    if (!m.ok) {
        std::fprintf(stderr, "activity_append: an upload failed\n");
        return 1;
    }
    std::vector<double> copies;
    for (int i = 0; i < rounds; ++i)
        copies.push_back(copySeconds(full.logPath()));
    const double copy = median(copies);
    const int expected = count + rounds + 1;
    const int read = eventsReadByPython(full.logPath());
    std::printf("activity-append: svtool upload to a local folder, median of %d rounds (load %s)\n"
                "  empty log           %8.1f ms\n"
                "  log of %6d events %8.1f ms   (%.1f MiB)\n"
                "  ratio %.2f (budget %.2f: %s); plistlib reads %d of %d events\n"
                "  least cost of rewriting the log (copy, flush, rename) %.1f ms: ratio %.2f at "
                "best\n",
                rounds, qPrintable(loadAverage()), m.reference * 1000, count, m.ours * 1000,
                double(QFileInfo(full.logPath()).size()) / 1048576.0, m.ratio(), kBudget,
                m.ratio() <= kBudget ? "within" : "OVER", read, expected, copy * 1000,
                (m.reference + copy) / m.reference);
    return read == expected && m.ratio() <= kBudget ? 0 : 1;
}
