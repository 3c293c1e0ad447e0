// The wiggle detector's cost. First one engine tick with a full sample window (102 samples, the
// 0.85 s a 120 Hz poll keeps) against the reference of one plain pass over the same points
// summing the step lengths, the least any trail measure does; prints the medians, their ratio
// and the budget of 20 µs a tick. Then, with an X display (run it in scripts/test-session), the
// CPU this process uses over SV_BENCH_SECONDS (default 30) idle seconds with the 120 Hz poll on,
// from /proc/self/stat, against the same idle time with the poll off; budget 1 % of one core.
#include "BenchProcess.h"
#include "platform/UserDefaults.h"
#include "popover/DragWiggleCoordinator.h"
#include "popover/WiggleDetector.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace sv;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds a tick takes with the window full (a slow straight drag: never a wiggle).
double tickNs(int rounds) {
    WiggleEngine engine;
    engine.start(0);
    WiggleTick t;
    t.buttonDown = true;
    t.hasFiles = true;
    t.changeCount = 1;
    t.screens = {QRectF(0, 0, 100000, 1000)};
    int i = 0;
    for (; i < 102; ++i) {
        t.now = i / 120.0;
        t.pointer = QPointF(100 + i * 0.5, 500);
        engine.tick(t);
    }
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r, ++i) {
        t.now = i / 120.0;
        t.pointer = QPointF(100 + i * 0.5, 500);
        QElapsedTimer clock;
        clock.start();
        engine.tick(t);
        samples.push_back(double(clock.nsecsElapsed()));
    }
    if (engine.samples().size() < 102)
        std::fprintf(stderr, "window holds %zu samples\n", engine.samples().size());
    return median(samples);
}

double referenceNs(int rounds) {
    std::vector<QPointF> points;
    for (int i = 0; i < 102; ++i)
        points.emplace_back(100 + i * 0.5, 500);
    std::vector<double> samples;
    volatile double sink = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        double length = 0;
        for (size_t k = 1; k < points.size(); ++k)
            length +=
                std::hypot(points[k].x() - points[k - 1].x(), points[k].y() - points[k - 1].y());
        sink = sink + length;
        samples.push_back(double(clock.nsecsElapsed()));
    }
    return median(samples);
}

double cpuSeconds(const QString& process = QStringLiteral("self")) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the command.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) /
           double(sysconf(_SC_CLK_TCK));
}

void idleFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double idleCpuPercent(double seconds, const QString& process = QStringLiteral("self")) {
    const double before = cpuSeconds(process);
    QElapsedTimer clock;
    clock.start();
    idleFor(seconds);
    return 100 * (cpuSeconds(process) - before) / (double(clock.elapsed()) / 1000);
}

// The running application with the drop zone and the wiggle panel on, in a home of its own:
// its CPU over `seconds` once it has settled; negative when it cannot be run.
double applicationIdleCpuPercent(double seconds) {
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString app = build + QStringLiteral("/src/app/skyvessel");
    const QString tool = build + QStringLiteral("/tools/svtool/svtool");
    if (!QFileInfo(app).isExecutable() || !QFileInfo(tool).isExecutable())
        return -1;
    QTemporaryDir home;
    const QString root = home.path();
    const QStringList environment = {
        QStringLiteral("HOME=") + root,
        QStringLiteral("XDG_CONFIG_HOME=") + root + QStringLiteral("/config"),
        QStringLiteral("XDG_DATA_HOME=") + root + QStringLiteral("/data"),
        QStringLiteral("XDG_STATE_HOME=") + root + QStringLiteral("/state"),
        QStringLiteral("XDG_CACHE_HOME=") + root + QStringLiteral("/cache"),
        QStringLiteral("XDG_RUNTIME_DIR=") + root + QStringLiteral("/runtime")};
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* key : {"zone", "wiggleZone"})
        if (!sv::bench::runProcess({tool, QStringLiteral("defaults"), QStringLiteral("write"),
                                    QString::fromLatin1(key), QStringLiteral("true"),
                                    QStringLiteral("--type"), QStringLiteral("bool")},
                                   environment, true)
                 .ok)
            return -1;
    QProcess running;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : environment)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    running.setProcessEnvironment(env);
    running.setStandardOutputFile(QProcess::nullDevice());
    running.setStandardErrorFile(QProcess::nullDevice());
    running.start(app, {});
    if (!running.waitForStarted(10000))
        return -1;
    idleFor(double(sv::bench::setting("SV_BENCH_SETTLE", 10)));
    double percent = -1;
    if (running.state() == QProcess::Running)
        percent = idleCpuPercent(seconds, QString::number(running.processId()));
    running.terminate();
    if (!running.waitForFinished(10000)) {
        running.kill();
        running.waitForFinished(5000);
    }
    return percent;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = 20000;
    const double tick = tickNs(rounds);
    const double reference = referenceNs(rounds);
    std::printf("wiggle tick (102 samples): %.0f ns, reference pass %.0f ns, ratio %.1f, budget "
                "20000 ns: %s\n",
                tick, reference, tick / std::max(reference, 1.0),
                tick <= 20000 ? "within" : "OVER");

    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("idle CPU: skipped (no X display)\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    const double seconds = qEnvironmentVariableIsSet("SV_BENCH_SECONDS")
                               ? qEnvironmentVariable("SV_BENCH_SECONDS").toDouble()
                               : 30;
    const double off = idleCpuPercent(seconds);
    DragWiggleCoordinator::shared().start();
    if (!DragWiggleCoordinator::shared().isRunning()) {
        std::printf("idle CPU: skipped (no drag probe on this display)\n");
        return 0;
    }
    const double on = idleCpuPercent(seconds);
    const bool resting = !DragWiggleCoordinator::shared().isPolling();
    DragWiggleCoordinator::shared().stop();
    std::printf("idle CPU over %.0f s: poll on %.2f %% of a core (its timer %s between drags), "
                "off %.2f %%, budget 1 %%: %s\n",
                seconds, on, resting ? "resting" : "ticking", off, on <= 1 ? "within" : "OVER");
    const double application = applicationIdleCpuPercent(seconds);
    if (application < 0)
        std::printf("idle CPU of the application: skipped (it could not be run here)\n");
    else
        std::printf("idle CPU of the running application over %.0f s, zone and wiggle panel on: "
                    "%.2f %% of a core, budget 1 %%: %s (load %s)\n",
                    seconds, application, application <= 1 ? "within" : "OVER",
                    qPrintable(sv::bench::loadAverage()));
    return 0;
}
