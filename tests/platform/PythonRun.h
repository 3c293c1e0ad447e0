#pragma once

// Runs python3 (its plistlib is an independent reader and writer of property lists) and openssl
// for the storage tests.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sv::test {

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessRun runProcess(const QString& program, const QStringList& arguments,
                             const QByteArray& input = {}) {
    QProcess p;
    p.start(program, arguments);
    ProcessRun run;
    if (!p.waitForStarted(10000)) {
        run.err = "could not start " + program.toUtf8();
        return run;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// Runs a python3 script; `input` arrives on its stdin.
inline ProcessRun python(const QString& script, const QByteArray& input = {},
                         const QStringList& arguments = {}) {
    // The system interpreter starts faster than a version-manager shim.
    const QString program = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                ? QStringLiteral("/usr/bin/python3")
                                : QStringLiteral("python3");
    return runProcess(program, QStringList{QStringLiteral("-c"), script} + arguments, input);
}

} // namespace sv::test
