// The wiggle detector's cost. First one engine tick with a full sample window (102 samples, the
// 0.85 s a 120 Hz poll keeps) against the reference of one plain pass over the same points
// summing the step lengths, the least any trail measure does; prints the medians, their ratio
// and the budget of 20 µs a tick. Then, with an X display (run it in scripts/test-session), the
// CPU this process uses over SV_BENCH_SECONDS (default 30) idle seconds with the 120 Hz poll on,
// from /proc/self/stat, against the same idle time with the poll off; budget 1 % of one core.
#include "platform/UserDefaults.h"
#include "popover/DragWiggleCoordinator.h"
#include "popover/WiggleDetector.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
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

double cpuSeconds() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the command.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) /
           double(sysconf(_SC_CLK_TCK));
}

double idleCpuPercent(double seconds) {
    const double before = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return 100 * (cpuSeconds() - before) / (double(clock.elapsed()) / 1000);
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
    DragWiggleCoordinator::shared().stop();
    std::printf("idle CPU over %.0f s: poll on %.2f %% of a core, off %.2f %%, budget 1 %%: %s\n",
                seconds, on, off, on <= 1 ? "within" : "OVER");
    return 0;
}
