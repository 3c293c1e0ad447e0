#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace sv::test {

XvfbDisplay::~XvfbDisplay() {
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000))
            (*it)->kill();
        (*it)->waitForFinished(1000);
    }
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(3000))
            m_server->kill();
        m_server->waitForFinished(1000);
    }
}

Status XvfbDisplay::start(const QString& geometry) {
    // The server picks a free display number itself and tells it on its standard output: two
    // tests starting at once can never end up on the same display. It never resets when its
    // last client leaves (a reset turns away whoever connects meanwhile).
    auto server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::SeparateChannels);
    server->setStandardErrorFile(QProcess::nullDevice());
    server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-screen"), QStringLiteral("0"), geometry,
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-noreset")});
    if (!server->waitForStarted(5000))
        return makeError(QStringLiteral("test"), 1, QStringLiteral("Xvfb did not start"));
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.endsWith('\n') && clock.elapsed() < 20000 &&
           server->state() == QProcess::Running) {
        server->waitForReadyRead(200);
        number += server->readAllStandardOutput();
    }
    bool ok = false;
    number.trimmed().toInt(&ok);
    if (!ok) {
        server->kill();
        server->waitForFinished(1000);
        return makeError(QStringLiteral("test"), 1,
                         QStringLiteral("Xvfb did not say its display number"));
    }
    m_server = std::move(server);
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return {};
}

Status XvfbDisplay::run(const QString& program, const QStringList& arguments) {
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(environment());
    client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client->setStandardOutputFile(QProcess::nullDevice());
    client->start(program, arguments);
    if (!client->waitForStarted(5000))
        return makeError(QStringLiteral("test"), 1, program + QStringLiteral(" did not start"));
    m_clients.push_back(std::move(client));
    return {};
}

Status XvfbDisplay::waitUntilViewable(const QString& name, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QProcess info;
        info.setProcessEnvironment(environment());
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
        if (info.waitForFinished(5000) &&
            info.readAllStandardOutput().contains("Map State: IsViewable"))
            return {};
        QThread::msleep(50);
    }
    return makeError(QStringLiteral("test"), 1, name + QStringLiteral(" never showed"));
}

QProcessEnvironment XvfbDisplay::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), m_name);
    return base;
}

} // namespace sv::test
