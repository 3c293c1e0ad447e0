#include "app/SingleInstance.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
qint64 peerOfThisUser(int fd) {
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.uid == ::getuid() ? credentials.pid : 0;
}

std::atomic<qint64> g_currentPeer{0};
// Main thread only: set while a request's handler runs.
SingleInstance::Activation g_currentActivation;
CallerIdentity g_currentCaller;

const QString kStartupId = QStringLiteral("DESKTOP_STARTUP_ID");
const QString kXdgToken = QStringLiteral("XDG_ACTIVATION_TOKEN");

// The socket's address; false when the path does not fit.
bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits until `fd` is ready for `events` or the deadline passed.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// A connected socket to the running instance, or -1.
int connectTo(const QString& path, std::chrono::steady_clock::time_point deadline) {
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        // A full backlog: the instance is busy, not gone; try again for a while.
        if (errno != EINTR && (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline))
            break;
        if (errno == EAGAIN)
            ::usleep(10000);
    }
    ::close(fd);
    return -1;
}

bool sendAll(int fd, QByteArray bytes, std::chrono::steady_clock::time_point deadline) {
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

} // namespace

struct SingleInstance::Peer {
    int fd = -1;
    qint64 process = 0;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
};

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent) {}

SingleInstance::~SingleInstance() {
    for (auto& peer : m_peers) {
        peer->notifier.reset();
        ::close(peer->fd);
    }
    m_notifier.reset();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

qint64 SingleInstance::currentPeer() {
    return g_currentPeer.load();
}

CallerIdentity SingleInstance::currentCaller() {
    return g_currentCaller;
}

SingleInstance::Activation SingleInstance::currentActivation() {
    return g_currentActivation;
}

QString SingleInstance::socketPath() {
    return socketFolder() + QStringLiteral("/instance");
}

bool SingleInstance::forwardToRunningInstance(const QStringList& arguments, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = connectTo(socketPath(), deadline);
    if (fd < 0)
        return false;
    QJsonObject request{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                        {QStringLiteral("cwd"), QDir::currentPath()}};
    // The launcher's token for this start: the running instance raises its window with it.
    QJsonObject activation;
    for (const QString& name : {kStartupId, kXdgToken})
        if (const QString value = qEnvironmentVariable(name.toLatin1().constData());
            !value.isEmpty())
            activation.insert(name, value);
    if (!activation.isEmpty())
        request.insert(QStringLiteral("activation"), activation);
    bool taken = false;
    if (sendAll(fd, QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n', deadline)) {
        // The running instance answers once it took the request.
        QByteArray answer;
        char buffer[64];
        while (!answer.contains('\n') && answer.size() < 64) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n > 0) {
                answer.append(buffer, qsizetype(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && waitFor(fd, POLLIN, deadline))
                continue;
            break;
        }
        taken = answer.left(answer.indexOf('\n')).trimmed() == "ok";
    }
    ::close(fd);
    return taken;
}

Status SingleInstance::listen(Handler handler) {
    const QString folder = socketFolder();
    if (Status made = paths::makeFolder(folder, 0700); !made)
        return made;
    const QString path = socketPath();
    sockaddr_un address;
    if (!addressOf(path, address))
        return makeError(QStringLiteral("SingleInstance"), 2,
                         QStringLiteral("The instance socket %1 could not be made: the path is "
                                        "too long")
                             .arg(path));
    // A socket file nobody answers on is left from a process that ended.
    if (QFile::exists(path)) {
        const int probe =
            connectTo(path, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
        if (probe >= 0) {
            ::close(probe);
            return makeError(QStringLiteral("SingleInstance"), 1,
                             QStringLiteral("Skyvessel is already running."));
        }
        ::unlink(QFile::encodeName(path).constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The folder is the user's alone; the socket is too, from the moment it exists.
    const mode_t mask = ::umask(0177);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 16) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return makeError(
            QStringLiteral("SingleInstance"), 2,
            QStringLiteral("The instance socket %1 could not be made: %2").arg(path, reason));
    }
    m_listener = fd;
    m_path = path;
    m_handler = std::move(handler);
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::accept);
    return {};
}

void SingleInstance::accept() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: every waiting start is taken
        }
        const qint64 process = peerOfThisUser(fd);
        if (process == 0) {
            SV_LOG_WARNING(QStringLiteral("Refused a start request from another user"));
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->process = process;
        peer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Peer* raw = peer.get();
        connect(peer->notifier.get(), &QSocketNotifier::activated, this,
                [this, raw] { read(raw); });
        m_peers.push_back(std::move(peer));
    }
}

void SingleInstance::drop(Peer* peer) {
    peer->notifier.reset();
    ::close(peer->fd);
    // Freed later: a notifier's own signal may be what got here.
    auto it = std::find_if(m_peers.begin(), m_peers.end(),
                           [peer](const auto& p) { return p.get() == peer; });
    if (it != m_peers.end()) {
        Peer* released = it->release();
        m_peers.erase(it);
        QMetaObject::invokeMethod(
            this, [released] { delete released; }, Qt::QueuedConnection);
    }
}

void SingleInstance::read(Peer* peer) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(peer->fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            peer->received.append(buffer, qsizetype(n));
            if (peer->received.contains('\n'))
                break;
            if (peer->received.size() > kMaximumRequest) {
                drop(peer);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return; // the rest of the line comes later
        drop(peer); // the later start went away before its request was whole
        return;
    }
    const QByteArray line = peer->received.left(peer->received.indexOf('\n'));
    const qint64 process = peer->process;
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    QStringList arguments;
    for (const QJsonValue& v : request.value(QStringLiteral("arguments")).toArray())
        arguments << v.toString();
    // Who sent it is asked while the sender waits for the answer: once answered it ends, and
    // with it what tells who started it.
    const CallerIdentity caller = CallerIdentification::identify(process);
    sendAll(peer->fd, "ok\n", std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
    drop(peer);
    if (!m_handler)
        return;
    const QJsonObject activation = request.value(QStringLiteral("activation")).toObject();
    g_currentPeer = process;
    // Tokens are printable text of a bounded length; anything else is not one.
    const auto token = [&activation](const QString& name) {
        const QString value = activation.value(name).toString();
        const bool printable = std::all_of(value.begin(), value.end(), [](QChar c) {
            return c.unicode() > 0x20 && c.unicode() < 0x7f;
        });
        return value.size() <= 512 && printable ? value : QString();
    };
    g_currentActivation = {token(kStartupId), token(kXdgToken)};
    g_currentCaller = caller;
    m_handler(arguments, request.value(QStringLiteral("cwd")).toString());
    g_currentCaller = {};
    g_currentActivation = {};
    g_currentPeer = 0;
}

} // namespace sv
