#include "app/SingleInstance.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace sv {

namespace {

// A request is one JSON line; anything longer than this is not ours.
constexpr qint64 kMaximumRequest = 1 << 20;

// One instance per settings folder: two starts that share the settings are one application.
QString socketFolder() {
    return paths::configFolder();
}

// The peer's process, or 0 when it is not of this user.
qint64 peerOfThisUser(QLocalSocket& socket) {
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &length) != 0)
        return 0;
    return credentials.uid == ::getuid() ? credentials.pid : 0;
}

std::atomic<qint64> g_currentPeer{0};
// Main thread only: set while a request's handler runs.
SingleInstance::Activation g_currentActivation;

const QString kStartupId = QStringLiteral("DESKTOP_STARTUP_ID");
const QString kXdgToken = QStringLiteral("XDG_ACTIVATION_TOKEN");

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

qint64 SingleInstance::currentPeer() {
    return g_currentPeer.load();
}

SingleInstance::Activation SingleInstance::currentActivation() {
    return g_currentActivation;
}

QString SingleInstance::socketPath() {
    return socketFolder() + QStringLiteral("/instance");
}

bool SingleInstance::forwardToRunningInstance(const QStringList& arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QJsonObject request{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                        {QStringLiteral("cwd"), QDir::currentPath()}};
    // The launcher's token for this start: the running instance raises its window with it.
    QJsonObject activation;
    for (const QString& name : {kStartupId, kXdgToken})
        if (const QString value = qEnvironmentVariable(name.toLatin1().constData()); !value.isEmpty())
            activation.insert(name, value);
    if (!activation.isEmpty())
        request.insert(QStringLiteral("activation"), activation);
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    // The running instance answers once it took the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

Status SingleInstance::listen(Handler handler) {
    const QString folder = socketFolder();
    if (Status made = paths::makeFolder(folder, 0700); !made)
        return made;
    const QString path = socketPath();
    // A socket file nobody answers on is left from a process that ended.
    if (QFile::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500))
            return makeError(QStringLiteral("SingleInstance"), 1,
                             QStringLiteral("Skyvessel is already running."));
        QLocalServer::removeServer(path);
    }
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return makeError(QStringLiteral("SingleInstance"), 2,
                         QStringLiteral("The instance socket %1 could not be made: %2")
                             .arg(path, m_server->errorString()));
    m_handler = std::move(handler);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return {};
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        const qint64 peer = peerOfThisUser(*socket);
        if (peer == 0) {
            SV_LOG_WARNING(QStringLiteral("Refused a start request from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, peer] {
            if (socket->bytesAvailable() > kMaximumRequest && !socket->canReadLine()) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
            QStringList arguments;
            for (const QJsonValue& v : request.value(QStringLiteral("arguments")).toArray())
                arguments << v.toString();
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (m_handler) {
                const QJsonObject activation = request.value(QStringLiteral("activation")).toObject();
                g_currentPeer = peer;
                // Tokens are printable text of a bounded length; anything else is not one.
                const auto token = [&activation](const QString& name) {
                    const QString value = activation.value(name).toString();
                    const bool printable = std::all_of(value.begin(), value.end(), [](QChar c) {
                        return c.unicode() > 0x20 && c.unicode() < 0x7f;
                    });
                    return value.size() <= 512 && printable ? value : QString();
                };
                g_currentActivation = {token(kStartupId), token(kXdgToken)};
                m_handler(arguments, request.value(QStringLiteral("cwd")).toString());
                g_currentActivation = {};
                g_currentPeer = 0;
            }
        });
    }
}

} // namespace sv
