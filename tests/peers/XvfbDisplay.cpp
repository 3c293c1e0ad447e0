#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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
    // A display number whose lock file is free; Xvfb refuses a taken one, and the next is tried.
    for (int number = 70 + static_cast<int>(QCoreApplication::applicationPid() % 50); number < 200;
         ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::MergedChannels);
        const QString name = QStringLiteral(":%1").arg(number);
        server->start(QStringLiteral("Xvfb"),
                      {name, QStringLiteral("-screen"), QStringLiteral("0"), geometry,
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server->waitForStarted(5000))
            return makeError(QStringLiteral("test"), 1, QStringLiteral("Xvfb did not start"));
        QElapsedTimer clock;
        clock.start();
        bool up = false;
        while (clock.elapsed() < 10000 && server->state() == QProcess::Running) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
                up = true;
                break;
            }
            QThread::msleep(50);
        }
        if (!up) {
            server->kill();
            server->waitForFinished(1000);
            continue;
        }
        QThread::msleep(200);
        m_server = std::move(server);
        m_name = name;
        return {};
    }
    return makeError(QStringLiteral("test"), 1, QStringLiteral("no free X display number"));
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

QProcessEnvironment XvfbDisplay::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), m_name);
    return base;
}

} // namespace sv::test
