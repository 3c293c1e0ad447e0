#include "LoopbackClients.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace sv::test {

namespace {

QString python() {
    // The system interpreter: another user may not read a version manager's own.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
               ? QStringLiteral("/usr/bin/python3")
               : QStringLiteral("python3");
}

} // namespace

std::optional<QString> LoopbackClients::otherUserUnavailable() {
    if (::geteuid() != 0)
        return QStringLiteral("clients of another user need a test run by root");
    return std::nullopt;
}

LoopbackClients::LoopbackClients(int port, const QString& task, int count,
                                 std::optional<uid_t> user, qint64 bodySize) {
    // The script goes on the command line: another user may not read the source tree.
    const QByteArray script =
        readFile(sourceDir() + QStringLiteral("/tests/support/loopback_clients.py"));
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(script)};
    if (user)
        arguments << QStringLiteral("--as") << QString::number(*user);
    arguments << QString::number(port) << task << QString::number(count)
              << QString::number(bodySize);
    // A folder every user may enter.
    m_process.setWorkingDirectory(QStringLiteral("/"));
    m_process.start(python(), arguments);
}

LoopbackClients::~LoopbackClients() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool LoopbackClients::ready() {
    if (!m_process.waitForStarted(15000))
        return false;
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(15000)) {
            m_errors = QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    return m_process.readLine().trimmed() == "ready";
}

LoopbackClients::Report LoopbackClients::finish() {
    Report report;
    if (m_finished)
        return report;
    m_finished = true;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_errors = QString::fromUtf8(m_process.readAllStandardError());
    const QList<QByteArray> words = m_process.readAllStandardOutput().trimmed().split(' ');
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        if (words[i] == "opened")
            report.opened = words[i + 1].toInt();
        else if (words[i] == "answered")
            report.answered = words[i + 1].toLongLong();
    }
    return report;
}

} // namespace sv::test
