#pragma once

// Runs an external program from an argument vector (never through a shell), with an optional
// working folder, extra environment variables, data for its standard input and a time-out, and
// captures its standard output and error up to a size limit. The program gets its own process
// group; on time-out the whole group is sent SIGTERM and, after a short grace period, SIGKILL,
// so helpers that the program started go too.

#include "platform/Error.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace sv {

struct ProcessRequest {
    // A name looked up in PATH (the PATH of `environment` when it sets one), or a path; a
    // relative path is taken relative to the caller's working folder, not `workingDirectory`.
    QString program;
    QStringList arguments;                // passed verbatim, one argv entry each
    QString workingDirectory;             // empty: the caller's
    QMap<QString, QString> environment;   // added to (or replacing in) the inherited environment
    QByteArray standardInput;             // written to the program, then its input is closed
    std::chrono::milliseconds timeout{0}; // 0: no limit
    std::chrono::milliseconds killGracePeriod{2000};
    qsizetype maximumOutputBytes = 16 * 1024 * 1024; // per stream; the rest is read and dropped
};

struct ProcessResult {
    int exitCode = -1;     // the program's exit status; -1 when it did not exit normally
    bool crashed = false;  // ended by a signal it did not get from us
    int signal = 0;        // the signal that ended it, if any
    bool timedOut = false; // killed because the time-out passed
    QByteArray standardOutput;
    QByteArray standardError;
    bool outputTruncated = false; // one of the streams went past maximumOutputBytes

    bool succeeded() const { return exitCode == 0 && !crashed && !timedOut; }
};

class ProcessRunner {
public:
    using Completion = std::function<void(Result<ProcessResult>)>;

    // Runs the program and waits for it: only for background queues, never the main thread.
    // Fails (with a message naming the program) only when it cannot be started.
    static Result<ProcessResult> run(const ProcessRequest& request);
    // Runs the program on the default-priority global queue and calls `completion` there.
    static void runAsync(ProcessRequest request, Completion completion);

    // The full path of the executable `name` in the folders of `pathList` (a PATH value split
    // at ":"), or "" when there is none. A name holding "/" is checked as it is. Empty entries
    // are skipped: the current folder is never searched implicitly.
    static QString findExecutable(const QString& name, const QStringList& pathList);
    // Same over this process's PATH.
    static QString findExecutable(const QString& name);
};

} // namespace sv
