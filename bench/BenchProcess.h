#pragma once

// Runs a reference program (curl and the like) for a benchmark: its wall time, its processor
// time and its peak resident memory. Also what the upload benchmarks around it share: their
// settings, their input file and their rounds.
//
// The peak comes from /usr/bin/time, which starts the program from its own small process: a
// program spawned straight from a large one (a benchmark holding its server's buffers) is given
// the spawner's peak at exec, so the kernel's figure for it would be the benchmark's.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sv::bench {

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKib = 0;
    double cpuSeconds = 0; // user and system
};

// Runs `argv` to its end. `environment` holds "NAME=value" entries that replace or join the
// inherited ones; `quiet` sends the program's standard output to /dev/null.
inline Run runProcess(const QStringList& argv, const QStringList& environment = {},
                      bool quiet = false) {
    static const bool timed = QFile::exists(QStringLiteral("/usr/bin/time"));
    static int serial = 0;
    const QByteArray report = QByteArray("/tmp/sv-bench-time-") + QByteArray::number(::getpid()) +
                              '-' + QByteArray::number(++serial);
    std::vector<QByteArray> bytes;
    if (timed)
        bytes = {"/usr/bin/time", "-q", "-f", "%M %U %S", "-o", report};
    for (const QString& a : argv)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    std::vector<QByteArray> own;
    for (const QString& e : environment)
        own.push_back(e.toLocal8Bit());
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t length = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        const bool replaced = std::any_of(own.begin(), own.end(), [&](const QByteArray& o) {
            return size_t(o.size()) >= length && std::strncmp(o.constData(), *e, length) == 0;
        });
        if (!replaced)
            env.push_back(*e);
    }
    for (QByteArray& o : own)
        env.push_back(o.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    Run run{WIFEXITED(status) && WEXITSTATUS(status) == 0, double(clock.nsecsElapsed()) / 1e9,
            usage.ru_maxrss,
            double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6};
    if (timed) {
        QFile f(QString::fromLocal8Bit(report));
        const QList<QByteArray> fields =
            f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split(' ') : QList<QByteArray>();
        f.remove();
        if (fields.size() == 3) {
            run.peakKib = fields[0].toLong();
            run.cpuSeconds = fields[1].toDouble() + fields[2].toDouble();
        }
    }
    return run;
}

// The load average of the machine over the last 1, 5 and 15 minutes, as /proc/loadavg says.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}

// A whole-number setting from the environment (SV_BENCH_MIB and the like), or `fallback`.
inline qint64 setting(const char* name, qint64 fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

// Writes `mib` MiB of bytes that vary from block to block to `path`.
inline bool writeInputFile(const QString& path, qint64 mib) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < mib; ++i) {
        for (qsizetype j = 0; j < block.size(); j += 64)
            block[j] = char(i + j);
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

struct Fastest {
    Run ours;
    Run reference;
    bool ok() const { return ours.ok && reference.ok; }
};

// `rounds` runs of each command, taking turns: the fastest of each, or the first that failed.
inline Fastest fastestOf(int rounds, const QStringList& ours, const QStringList& reference) {
    Fastest best;
    for (int i = 0; i < rounds; ++i) {
        const Run a = runProcess(ours);
        const Run b = runProcess(reference);
        if (!a.ok || !b.ok)
            return {a, b};
        if (i == 0 || a.seconds < best.ours.seconds)
            best.ours = a;
        if (i == 0 || b.seconds < best.reference.seconds)
            best.reference = b;
    }
    return best;
}

// The median of each side's wall and processor times, and each side's largest peak memory.
struct Medians {
    bool ok = false;
    double ours = 0;
    double reference = 0;
    double oursCpu = 0;
    double referenceCpu = 0;
    long oursPeakKib = 0;
    long referencePeakKib = 0;
    double ratio() const { return reference > 0 ? ours / reference : 0; }
};

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `rounds` rounds of two runs, taking turns which goes first; `run(bool ours)` runs one side.
// The first failure ends it.
template <typename RunOne> Medians medianOf(int rounds, RunOne run) {
    std::vector<double> ours, reference, oursCpu, referenceCpu;
    Medians m;
    for (int i = 0; i < rounds; ++i) {
        for (const bool side : {i % 2 == 0, i % 2 != 0}) {
            const Run r = run(side);
            if (!r.ok)
                return m;
            (side ? ours : reference).push_back(r.seconds);
            (side ? oursCpu : referenceCpu).push_back(r.cpuSeconds);
            long& peak = side ? m.oursPeakKib : m.referencePeakKib;
            peak = std::max(peak, r.peakKib);
        }
    }
    m.ok = true;
    m.ours = median(ours);
    m.reference = median(reference);
    m.oursCpu = median(oursCpu);
    m.referenceCpu = median(referenceCpu);
    return m;
}

inline Medians medianOf(int rounds, const QStringList& ours, const QStringList& reference) {
    return medianOf(rounds, [&](bool side) { return runProcess(side ? ours : reference); });
}

} // namespace sv::bench
