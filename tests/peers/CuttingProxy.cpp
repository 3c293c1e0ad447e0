#include "CuttingProxy.h"

#include "PeerSupport.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sv::test {

namespace {

const QString kName = QStringLiteral("cutting proxy");

int listenOnLoopback(quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connectToLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Waits up to 100 ms for `fd` to become readable; false when it did not.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 100) > 0;
}

} // namespace

struct CuttingProxy::State : std::enable_shared_from_this<State> {
    quint16 targetPort = 0;
    Protocol protocol = Protocol::Tcp;
    int listener = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<qint64> limit{-1};
    std::atomic<qint64> toClients{0}; // bytes from the server, every connection's
    std::atomic<qint64> dripFrom{-1}; // the count of them from which they drip
    std::atomic<int> dripIntervalMs{0};
    std::atomic<qint64> dripped{0};
    std::atomic<int> cuts{0};
    std::mutex mutex;
    std::list<std::thread> threads;
    std::list<int> sockets; // every relayed socket, shut down when the proxy ends

    void spawn(std::function<void()> work) {
        std::lock_guard lock(mutex);
        threads.emplace_back(std::move(work));
    }
    void track(int fd) {
        std::lock_guard lock(mutex);
        sockets.push_back(fd);
    }

    // Accepts connections on `fd` (one only when `once`) and relays each to `target`.
    void acceptOn(int fd, quint16 target, bool control, bool once) {
        while (!stopping) {
            if (!readable(fd))
                continue;
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = connectToLoopback(target);
            if (server < 0) {
                ::close(client);
                continue;
            }
            track(client);
            track(server);
            // In FTP mode only data connections are cut.
            const qint64 cutAt = protocol == Protocol::Ftp && control ? -1 : limit.load();
            auto self = shared_from_this();
            spawn([self, client, server, cutAt] { self->upstream(client, server, cutAt); });
            spawn([self, client, server, control] { self->downstream(client, server, control); });
            if (once)
                break;
        }
        if (fd != listener)
            ::close(fd);
    }

    // Client to server, cut after `cutAt` bytes; then both ends are shut down.
    void upstream(int client, int server, qint64 cutAt) {
        char buffer[64 * 1024];
        qint64 sent = 0;
        while (!stopping) {
            if (!readable(client))
                continue;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::shutdown(server, SHUT_WR);
                return;
            }
            const bool cut = cutAt >= 0 && sent + n > cutAt;
            if (cut)
                n = ssize_t(cutAt - sent);
            if (!writeAll(server, buffer, n))
                break;
            sent += n;
            if (cut) {
                ++cuts;
                break;
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }

    // Writes `data` to the client a byte every `dripIntervalMs`; false when the client is gone or
    // the proxy ends.
    bool trickle(int client, const char* data, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i) {
            const int interval = dripIntervalMs;
            for (int waited = 0; waited < interval; waited += 100) {
                if (stopping)
                    return false;
                ::usleep(useconds_t(std::min(100, interval - waited)) * 1000);
            }
            if (!writeAll(client, data + i, 1))
                return false;
            ++dripped;
        }
        return true;
    }

    // Server to client; FTP control replies that open a passive data connection are rewritten.
    void downstream(int client, int server, bool control) {
        const bool rewrite = control && protocol == Protocol::Ftp;
        char buffer[64 * 1024];
        QByteArray pending;
        while (!stopping) {
            if (!readable(server))
                continue;
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            const qint64 before = toClients.fetch_add(n);
            const qint64 from = dripFrom;
            if (from >= 0 && before >= from) {
                if (!trickle(client, buffer, n))
                    break;
                continue;
            }
            if (!rewrite) {
                if (!writeAll(client, buffer, n))
                    break;
                continue;
            }
            pending.append(buffer, n);
            qsizetype end;
            bool written = true;
            while (written && (end = pending.indexOf("\r\n")) >= 0) {
                const QByteArray line = passiveReply(pending.left(end)) + "\r\n";
                pending.remove(0, end + 2);
                written = writeAll(client, line.constData(), line.size());
            }
            if (!written)
                break;
        }
        ::shutdown(client, SHUT_WR);
    }

    // A 227 or 229 reply names a data relay that forwards to the port the server named.
    QByteArray passiveReply(const QByteArray& line) {
        static const QRegularExpression pasv(
            QStringLiteral("^227 .*\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)"));
        static const QRegularExpression epsv(QStringLiteral("^229 .*\\(\\|\\|\\|(\\d+)\\|\\)"));
        const QString text = QString::fromLatin1(line);
        quint16 dataPort = 0;
        const bool extended = line.startsWith("229");
        if (const auto m = pasv.match(text); m.hasMatch())
            dataPort = quint16(m.captured(5).toInt() * 256 + m.captured(6).toInt());
        else if (const auto e = epsv.match(text); e.hasMatch())
            dataPort = quint16(e.captured(1).toInt());
        else
            return line;
        quint16 relayPort = 0;
        const int relay = listenOnLoopback(relayPort);
        if (relay < 0)
            return line;
        auto self = shared_from_this();
        spawn([self, relay, dataPort] { self->acceptOn(relay, dataPort, false, true); });
        if (extended)
            return "229 Entering Extended Passive Mode (|||" + QByteArray::number(relayPort) + "|)";
        return "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(relayPort / 256) + ',' +
               QByteArray::number(relayPort % 256) + ')';
    }
};

CuttingProxy::CuttingProxy(quint16 targetPort, Protocol protocol)
    : m_state(std::make_shared<State>()) {
    m_state->targetPort = targetPort;
    m_state->protocol = protocol;
}

CuttingProxy::~CuttingProxy() {
    State& s = *m_state;
    s.stopping = true;
    std::list<std::thread> threads;
    {
        std::lock_guard lock(s.mutex);
        for (const int fd : s.sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Threads may still add threads until they see the flag; join until none are left.
    for (;;) {
        {
            std::lock_guard lock(s.mutex);
            threads.splice(threads.end(), s.threads);
        }
        if (threads.empty())
            break;
        for (std::thread& t : threads)
            t.join();
        threads.clear();
    }
    for (const int fd : s.sockets)
        ::close(fd);
    if (s.listener >= 0)
        ::close(s.listener);
}

Status CuttingProxy::start() {
    State& s = *m_state;
    s.listener = listenOnLoopback(s.port);
    if (s.listener < 0)
        return peerError(kName, QStringLiteral("no loopback port to listen on"));
    auto state = m_state;
    state->spawn([state] { state->acceptOn(state->listener, state->targetPort, true, false); });
    return {};
}

quint16 CuttingProxy::port() const {
    return m_state->port;
}

void CuttingProxy::cutAfter(qint64 bytes) {
    m_state->limit = bytes;
}

int CuttingProxy::cuts() const {
    return m_state->cuts;
}

void CuttingProxy::dripAfter(qint64 bytes, int intervalMs) {
    m_state->dripIntervalMs = intervalMs;
    m_state->dripFrom = m_state->toClients + bytes;
}

qint64 CuttingProxy::dripped() const {
    return m_state->dripped;
}

} // namespace sv::test
