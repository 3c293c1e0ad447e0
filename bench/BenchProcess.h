#pragma once

// Runs a reference program (curl and the like) for a benchmark: its wall time and its peak
// resident memory, from the same wait that reaps it. Also what the upload benchmarks around it
// share: their settings, their input file and their rounds.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace sv::bench {

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKib = 0;
};

inline Run runProcess(const QStringList& argv) {
    std::vector<QByteArray> bytes;
    for (const QString& a : argv)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, double(clock.nsecsElapsed()) / 1e9,
            usage.ru_maxrss};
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

} // namespace sv::bench
