#pragma once

// Runs the built svtool in the test's environment (its temporary HOME and the session keyring).

#include "ProcessRun.h"
#include "TestEnvironment.h"


namespace sv::test {

using ToolRun = ProcessRun;

inline ToolRun runProgram(const QString& program, const QStringList& arguments,
                          const QByteArray& input = {}) {
    return runProcess(program, arguments, input);
}

inline ToolRun svtool(const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(programPath(QStringLiteral("svtool")), arguments, input);
}

} // namespace sv::test
