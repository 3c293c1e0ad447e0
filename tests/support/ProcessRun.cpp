#include "ProcessRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace sv::test {

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QByteArray& input,
                      bool mergeChannels, const QProcessEnvironment& environment, int timeoutMs) {
    QProcess p;
    p.setProcessEnvironment(environment);
    if (mergeChannels)
        p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    ProcessRun run;
    if (!p.waitForStarted(10000)) {
        run.err = p.errorString().toUtf8();
        run.out = mergeChannels ? run.err : QByteArray();
        return run;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        run.err = "timed out";
        run.out = p.readAllStandardOutput();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

QByteArray runServingEvents(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.start(program, arguments);
    QDeadlineTimer limit(20000);
    while (child.state() != QProcess::NotRunning && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        child.waitForFinished(20);
    }
    if (child.state() != QProcess::NotRunning)
        child.kill();
    return child.readAllStandardOutput();
}

} // namespace sv::test
