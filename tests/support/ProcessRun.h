#pragma once

// Runs a program from a test and collects what it printed.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sv::test {

struct ProcessRun {
    int exitCode = -1; // -1 when it could not be started, crashed or timed out
    QByteArray out;    // stdout (stdout and stderr together when merged)
    QByteArray err;
    QString text() const { return QString::fromUtf8(out).trimmed(); }
};

ProcessRun
runProcess(const QString& program, const QStringList& arguments, const QByteArray& input = {},
           bool mergeChannels = false,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           int timeoutMs = 120000);

// Runs a program while this process keeps handling its events (for one that asks this process
// something, such as xclip reading a clipboard this process owns); its stdout.
QByteArray runServingEvents(const QString& program, const QStringList& arguments);

} // namespace sv::test
