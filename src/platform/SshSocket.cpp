#include "platform/SshSocket.h"

#include "platform/SshError.h"
#include "platform/SshSessionCore.h"

#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv::ssh {

namespace {

QString addressText(const addrinfo* ai) {
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(ai->ai_addr, ai->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) !=
        0)
        return QStringLiteral("?");
    return QString::fromLatin1(text);
}

// 0 once connected, else the errno of the failure (ETIMEDOUT when `timeoutMs` passed).
int connectWithin(int fd, const addrinfo* ai, int timeoutMs) {
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd pfd{fd, POLLOUT, 0};
        const int rc = ::poll(&pfd, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return errno;
        if (rc == 0)
            return ETIMEDOUT;
        int failure = 0;
        socklen_t length = sizeof failure;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0)
            return errno;
        return failure;
    }
}

} // namespace

Result<int> connectSocket(const QString& host, quint16 port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int resolved =
        ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &list);
    if (resolved != 0 || !list) {
        const QString why = resolved == EAI_SYSTEM
                                ? QString::fromLocal8Bit(::strerror(errno))
                                : QString::fromLocal8Bit(::gai_strerror(resolved));
        return makeError(
            kSshErrorDomain, SshErrorCannotResolveHost,
            QStringLiteral("The server name %1 could not be resolved (%2).").arg(host, why),
            {{QStringLiteral("host"), host}});
    }

    QStringList failures;
    bool timedOut = false;
    int connected = -1;
    for (const addrinfo* ai = list; ai && connected < 0; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                ai->ai_protocol);
        const int failure = fd < 0 ? errno : connectWithin(fd, ai, timeoutMs);
        if (failure == 0) {
            connected = fd;
            break;
        }
        timedOut = timedOut || failure == ETIMEDOUT;
        failures << QStringLiteral("%1 port %2: %3")
                        .arg(addressText(ai))
                        .arg(port)
                        .arg(failure == ETIMEDOUT ? QStringLiteral("no answer in time")
                                                  : QString::fromLocal8Bit(::strerror(failure)));
        if (fd >= 0)
            ::close(fd);
    }
    ::freeaddrinfo(list);

    if (connected < 0)
        return makeError(
            kSshErrorDomain, SshErrorCannotConnect,
            QStringLiteral("The connection to the server could not be established (%1).")
                .arg(failures.join(QStringLiteral("; "))),
            {{QStringLiteral("host"), host},
             {QStringLiteral("port"), port},
             {QStringLiteral("timedOut"), timedOut}});

    // libssh2 runs the socket in blocking mode and bounds each wait itself.
    const int flags = ::fcntl(connected, F_GETFL);
    ::fcntl(connected, F_SETFL, flags & ~O_NONBLOCK);
    const int on = 1;
    ::setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return connected;
}

ssize_t receiveAcknowledging(int socket, void* buffer, size_t length, int flags, void** abstract) {
    auto& core = *static_cast<SessionCore*>(*abstract);
    const ssize_t n = ::recv(socket, buffer, length, flags);
    const int failure = errno;
    if (!paced(core, n))
        return -ETIMEDOUT;
    if (n < 0)
        return -failure;
    // Linux leaves the quick acknowledgement mode again on its own: asked for after every read.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    return n;
}

ssize_t sendCounting(int socket, const void* buffer, size_t length, int flags, void** abstract) {
    auto& core = *static_cast<SessionCore*>(*abstract);
    const ssize_t n = ::send(socket, buffer, length, flags);
    const int failure = errno;
    if (!paced(core, n))
        return -ETIMEDOUT;
    return n < 0 ? -failure : n;
}

} // namespace sv::ssh
