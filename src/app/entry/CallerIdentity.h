#pragma once

// Which application sent a request: from the process that connected (a later start of this
// program, started by xdg-open or a browser), the process tree is walked up past this program
// and the launchers in between to the first application. A process is known by the real path
// of its executable (/proc/PID/exe), never by the name it gives itself: that path is its
// identifier and its file name its name. A script run by an interpreter (python, perl, a shell,
// …) is known by both, "INTERPRETER SCRIPT" (the script's real path), and named after the
// script, so that approving one script approves no other program of that interpreter. A
// launcher is passed only where the system installed it (see isInstalledLauncher), a shell
// without a script (sh -c) and this application's own programs always. Unidentified callers
// are "Unknown App" with the identifier "unknown": nothing but launchers up to the first
// process (or one whose executable may not be read); an interpreter running no script file
// (python -c) keeps its name but stays unidentified.

#include <QString>
#include <functional>

namespace sv {

struct CallerIdentity {
    QString name = QStringLiteral("Unknown App");
    QString bundleIdentifier = QStringLiteral("unknown");
    bool identified() const { return bundleIdentifier != QLatin1String("unknown"); }
};

class CallerIdentification {
public:
    CallerIdentification() = delete;

    // True for a program (a real path) that only passes a request on.
    using LauncherTest = std::function<bool(const QString& program)>;

    // `procRoot` is /proc (tests give a folder of their own, and a launcher test of their own).
    static CallerIdentity identify(qint64 pid, const QString& procRoot = QStringLiteral("/proc"),
                                   const LauncherTest& isLauncher = isInstalledLauncher);

    // One of the programs that pass requests on (xdg-open, gio, kde-open, exo-open, env,
    // timeout, nohup, setsid, …) as the system installed it: owned by root, writable by no one
    // else, in a folder of root's that no one else may write to; or one of this application's
    // own programs (isOwnProgram).
    static bool isInstalledLauncher(const QString& program);
    // This application's own programs, which only hand a request on and are never the caller:
    // a program or script named `skyvessel` or `svtool` wherever it lies, the running executable
    // and `sv` beside it.
    static bool isOwnProgram(const QString& program);

    // The script an interpreter runs, from its arguments (`arguments` without the interpreter
    // itself): the first one after the options that take no value, relative to `folder`, as a
    // real path; empty when it runs none (-c, -m, -e, standard input, an option this does not
    // know) or the file is not there.
    static QString scriptOf(const QString& interpreter, const QStringList& arguments,
                            const QString& folder);
};

} // namespace sv
