#pragma once

// Runs the built svtool in the test's environment (its temporary HOME and the session keyring).

#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace sv::test {

using ToolRun = ProcessRun;

inline ToolRun runProgram(const QString& program, const QStringList& arguments,
                          const QByteArray& input = {}) {
    return runProcess(program, arguments, input);
}

inline ToolRun svtool(const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(programPath(QStringLiteral("svtool")), arguments, input);
}

// The objects of a JSON-lines file (an alert or request log); none when it cannot be read.
inline QList<QJsonObject> jsonLines(const QString& path) {
    QList<QJsonObject> lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
    return lines;
}

} // namespace sv::test
