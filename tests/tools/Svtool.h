#pragma once

// Runs the built svtool in the test's environment (its temporary HOME and the session keyring).

#include "TestEnvironment.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace sv::test {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString text() const { return QString::fromUtf8(out).trimmed(); }
};

inline ToolRun runProgram(const QString& program, const QStringList& arguments,
                          const QByteArray& input = {}) {
    QProcess p;
    p.start(program, arguments);
    ToolRun run;
    if (!p.waitForStarted(10000)) {
        run.err = "could not start " + program.toUtf8();
        return run;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

inline ToolRun svtool(const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(programPath(QStringLiteral("svtool")), arguments, input);
}

} // namespace sv::test
