#include "app/entry/EndpointConnections.h"

#include "platform/Log.h"
#include "platform/LoopbackPeer.h"
#include "platform/Modules.h"

#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv {

thread_local EndpointConnections::Connection* EndpointConnections::s_serving = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// Closes a refused connection with a reset: nothing of it is read, and no time-wait is left.
void refuseConnection(int fd) {
    linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

// A served connection as the module reads and writes it: buffered reads (its parser reads a head
// a byte at a time), each read and write waiting `ioSeconds` at most, and while a request's head is
// awaited, no wait past the head's deadline.
class ConnectionStream : public EndpointStream {
public:
    ConnectionStream(int fd, int ioSeconds)
        : m_fd(fd)
        , m_ioMilliseconds(ioSeconds * 1000) {}

    // A request's head is due by `deadline`.
    void awaitHead(Clock::time_point deadline) {
        m_deadline = deadline;
        m_headBytes = 0;
    }
    // Its head has been read: the reads of its body wait `ioSeconds` each.
    void headRead() { m_deadline.reset(); }
    // Whether the head's deadline has cut a wait.
    bool late() const { return m_late; }

    // Waits up to `milliseconds` (and the head's deadline) for the next request.
    bool nextRequestComes(int milliseconds) const {
        return m_begin < m_end || wait(POLLIN, milliseconds);
    }

    bool isReadable() const override { return m_begin < m_end || wait(POLLIN, m_ioMilliseconds); }
    bool isWritable() const override { return wait(POLLOUT, m_ioMilliseconds); }

    ssize_t read(char* ptr, size_t size) override {
        if (m_begin == m_end) {
            if (!isReadable())
                return -1;
            // Large reads of a body go straight to the caller.
            if (size >= sizeof m_buffer)
                return receive(ptr, size);
            const ssize_t n = receive(m_buffer, sizeof m_buffer);
            if (n <= 0)
                return n;
            m_begin = 0;
            m_end = size_t(n);
        }
        size_t n = std::min(size, m_end - m_begin);
        // A head longer than the bound ends where the bound lies, which is answered as a bad
        // request.
        if (m_deadline) {
            n = std::min(n, size_t(EndpointConnections::kMaximumHeadBytes - m_headBytes));
            if (n == 0)
                return -1;
            m_headBytes += qint64(n);
        }
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!isWritable())
            return -1;
        ssize_t n;
        do
            n = ::send(m_fd, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void remoteAddress(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            addressOf(address, ip, port);
    }
    void localAddress(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            addressOf(address, ip, port);
    }
    int socket() const override { return m_fd; }

private:
    ssize_t receive(char* ptr, size_t size) {
        ssize_t n;
        do
            n = ::recv(m_fd, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }

    bool wait(short events, int milliseconds) const {
        bool cut = false;
        if (m_deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*m_deadline - Clock::now()).count();
            if (left < milliseconds) {
                milliseconds = int(std::max<long long>(left, 0));
                cut = true;
            }
        }
        pollfd watched{m_fd, events, 0};
        int ready;
        do
            ready = ::poll(&watched, 1, milliseconds);
        while (ready < 0 && errno == EINTR);
        if (ready == 0 && cut)
            m_late = true;
        return ready > 0;
    }

    int m_fd;
    int m_ioMilliseconds;
    std::optional<Clock::time_point> m_deadline;
    qint64 m_headBytes = 0;
    mutable bool m_late = false;
    char m_buffer[4096];
    size_t m_begin = 0, m_end = 0;
};

// Requests given as bytes, answers collected as bytes: the same parsing and routing as a
// connection's, without a socket. Each head is held to the same bound.
class MemoryStream : public EndpointStream {
public:
    explicit MemoryStream(const std::string& input)
        : m_input(input) {}

    void awaitHead() {
        m_inHead = true;
        m_headBytes = 0;
    }
    void headRead() { m_inHead = false; }
    bool atEnd() const { return m_position >= m_input.size(); }
    const std::string& output() const { return m_output; }

    bool isReadable() const override { return !atEnd(); }
    bool isWritable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        size_t n = std::min(size, m_input.size() - m_position);
        if (m_inHead) {
            n = std::min(n, size_t(EndpointConnections::kMaximumHeadBytes - m_headBytes));
            if (n == 0)
                return -1;
            m_headBytes += qint64(n);
        }
        if (n == 0)
            return 0;
        std::memcpy(ptr, m_input.data() + m_position, n);
        m_position += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        m_output.append(ptr, size);
        return ssize_t(size);
    }
    void remoteAddress(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 1;
    }
    void localAddress(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 2;
    }
    int socket() const override { return -1; }

private:
    const std::string& m_input;
    size_t m_position = 0;
    std::string m_output;
    bool m_inHead = false;
    qint64 m_headBytes = 0;
};

// Ends a connection whose client may still be sending a body that is not read: the answer is
// followed by the end of our side, and what comes in meanwhile is dropped for a moment, so that
// the client reads the answer before the close resets the connection (closing with unread data
// sends a reset, and a reset can overtake the answer).
void lingerAfterAnswer(int fd) {
    ::shutdown(fd, SHUT_WR);
    const auto until = Clock::now() + std::chrono::seconds(1);
    char dropped[16384];
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd watched{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&watched, 1, int(left)) <= 0)
            return;
        if (::recv(fd, dropped, sizeof dropped, 0) <= 0)
            return;
    }
}

} // namespace

EndpointConnections::EndpointConnections(EndpointRouting routing, EndpointConnectionLimits limits)
    : m_limits(limits)
    , m_module(modules::load<EndpointModule>("endpoint"))
    , m_user(::getuid())
    , m_lastRefusalLog(Clock::now() - std::chrono::minutes(1)) {
    // What the answers' Keep-Alive header tells.
    routing.requestsPerConnection = size_t(m_limits.requestsPerConnection);
    routing.keepAliveSeconds = time_t(m_limits.headSeconds / 2);
    if (m_module)
        m_server = m_module->create(routing);
}

EndpointConnections::~EndpointConnections() {
    close();
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_server)
        m_module->destroy(m_server);
}

Error EndpointConnections::moduleMissing() const {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 12,
                     QStringLiteral("The endpoint cannot serve: its module libsv_endpoint.so "
                                    "could not be loaded."));
}

Result<int> EndpointConnections::bind(const std::string& host, int port) {
    if (!m_server)
        return moduleMissing();
    const auto failed = [&](int code) {
        return makeError(
            QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 10,
            QStringLiteral("The port %1 on %2 is taken or cannot be used (%3).")
                .arg(port)
                .arg(QString::fromStdString(host), QString::fromLocal8Bit(std::strerror(code))));
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return failed(EINVAL);
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Answers go out at once: headers and body are written apart, and a kept-alive client
        // would otherwise wait for the delayed acknowledgement of the first write. Accepted
        // connections take it over.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0)
            error = errno;
    }
    ::freeaddrinfo(found);
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        return failed(error);
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    m_listener = fd;
    return bound.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
}

Status EndpointConnections::serve() {
    if (m_acceptor.joinable())
        return {};
    if (!m_server)
        return moduleMissing();
    if (m_listener >= 0)
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        return makeError(
            QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 11,
            QStringLiteral("The endpoint cannot serve: %1")
                .arg(QString::fromLocal8Bit(std::strerror(m_listener < 0 ? EBADF : errno))));
    m_stopping = false;
    // The module takes the server for shutting down while it knows no listening socket.
    m_module->setListener(m_server, m_listener);
    // The workers start with the connections that need them (admit).
    m_acceptor = std::thread([this] { acceptLoop(); });
    return {};
}

void EndpointConnections::close() {
    if (!m_acceptor.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (int fd : m_waiting)
            refuseConnection(fd);
        m_waiting.clear();
        // Their workers see the end of the stream and close them.
        for (Connection& connection : m_serving)
            ::shutdown(connection.fd, SHUT_RDWR);
    }
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    m_acceptor.join();
    m_waitingChanged.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    m_module->setListener(m_server, -1);
    ::close(m_wake);
    m_wake = -1;
    ::close(m_listener);
    m_listener = -1;
}

void EndpointConnections::closeAfterAnswer() {
    if (s_serving)
        s_serving->closeAfterAnswer = true;
}

void EndpointConnections::acceptLoop() {
    LoopbackPeer peers;
    for (;;) {
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors: the waiting connections stay queued for a moment.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            }
            admit(fd, peers.uidOf(fd));
        }
    }
}

void EndpointConnections::admit(int fd, std::optional<uid_t> peer) {
    std::unique_lock lock(m_mutex);
    const bool stranger = peer != m_user;
    const bool busy =
        !stranger && int(m_waiting.size() + m_serving.size()) >= m_limits.maximumConnections;
    if (m_stopping) {
        refuseConnection(fd);
        return;
    }
    if (!stranger && !busy) {
        m_waiting.push_back(fd);
        // More connections waiting than idle workers to take them: one more worker, up to the
        // limit (a worker that was woken but has not taken its connection yet is still idle).
        if (int(m_waiting.size()) > m_idle && int(m_workers.size()) < m_limits.workers)
            m_workers.emplace_back([this] { work(); });
        lock.unlock();
        m_waitingChanged.notify_one();
        return;
    }
    refuseConnection(fd);
    ++(stranger ? m_refusedOtherUsers : m_refusedBusy);
    // Told once a minute at most: a flood of refusals would otherwise flood the log.
    const auto now = Clock::now();
    if (now - m_lastRefusalLog >= std::chrono::minutes(1)) {
        m_lastRefusalLog = now;
        SV_LOG_WARNING(QStringLiteral("Share Extension: refused %1 connection(s) of other users "
                                      "(or of no user the socket table tells) and %2 over the "
                                      "limit of %3 open ones")
                           .arg(m_refusedOtherUsers)
                           .arg(m_refusedBusy)
                           .arg(m_limits.maximumConnections));
        m_refusedOtherUsers = m_refusedBusy = 0;
    }
}

void EndpointConnections::work() {
    for (;;) {
        std::list<Connection>::iterator serving;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_waitingChanged.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            --m_idle;
            if (m_stopping)
                return;
            serving = m_serving.insert(m_serving.end(), Connection{m_waiting.front(), false});
            m_waiting.pop_front();
        }
        s_serving = &*serving;
        serveConnection(*serving);
        s_serving = nullptr;
        std::lock_guard lock(m_mutex);
        ::close(serving->fd);
        m_serving.erase(serving);
    }
}

void EndpointConnections::serveConnection(Connection& connection) {
    ConnectionStream stream(connection.fd, m_limits.ioSeconds);
    // A send of more than the socket takes at once waits no longer than a poll would.
    const timeval sendLimit{m_limits.ioSeconds, 0};
    ::setsockopt(connection.fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    const auto headTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(m_limits.headSeconds));
    // A kept-alive connection that says nothing more goes before its head's deadline.
    const int idle = int(m_limits.headSeconds * 500);
    for (int left = m_limits.requestsPerConnection; left > 0; --left) {
        stream.awaitHead(Clock::now() + headTime);
        if (!stream.nextRequestComes(idle))
            break;
        bool closedByClient = false;
        const bool answered = m_module->serveRequest(m_server, stream, left == 1, closedByClient,
                                                     [&stream] { stream.headRead(); });
        if (!answered || closedByClient || stream.late())
            break;
        if (connection.closeAfterAnswer) {
            lingerAfterAnswer(connection.fd);
            break;
        }
    }
    ::shutdown(connection.fd, SHUT_RDWR);
}

std::string EndpointConnections::serveBytes(const std::string& requests) {
    if (!m_server)
        return {};
    MemoryStream stream(requests);
    Connection connection;
    Connection* const outer = s_serving;
    s_serving = &connection;
    for (int left = m_limits.requestsPerConnection; left > 0 && !stream.atEnd(); --left) {
        stream.awaitHead();
        bool closedByClient = false;
        const bool answered = m_module->serveRequest(m_server, stream, left == 1, closedByClient,
                                                     [&stream] { stream.headRead(); });
        if (!answered || closedByClient || connection.closeAfterAnswer)
            break;
    }
    s_serving = outer;
    return stream.output();
}

} // namespace sv
