#pragma once

// Runs a reference program (curl and the like) for a benchmark: its wall time and its peak
// resident memory, from the same wait that reaps it.

#include <QByteArray>
#include <QElapsedTimer>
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

} // namespace sv::bench
