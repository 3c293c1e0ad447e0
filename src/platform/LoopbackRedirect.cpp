#include "platform/LoopbackRedirect.h"

#include "platform/Log.h"
#include "platform/LoopbackPeer.h"

#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype kMaximumRequestBytes = 16 * 1024;

Error systemError(const char* what) {
    return makeError(kAppErrorDomain, errno,
                     QStringLiteral("The sign-in could not listen for its answer (%1: %2).")
                         .arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(errno))));
}

// The answers are a few hundred bytes: they fit the socket's buffer, so nothing waits here.
void sendAnswer(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += n;
    }
}

QByteArray response(int status, const QByteArray& reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

struct Client {
    int fd = -1;
    QByteArray head;
    Clock::time_point deadline;
};

long long millisecondsUntil(Clock::time_point t) {
    return std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count() + 1);
}

} // namespace

struct LoopbackRedirect::Shared {
    Options options;
    int listen = -1; // the listener's thread closes it when it ends
    int wake[2] = {-1, -1};
    std::atomic<bool> cancelled{false};
    // Held while a callback runs; recursive, so that a callback may destroy the listener.
    std::recursive_mutex mutex;
    bool detached = false; // the listener object is gone: no callback any more
    bool ended = false;    // `ended` was called (or is owed no more)

    ~Shared() {
        for (int fd : {listen, wake[0], wake[1]})
            if (fd >= 0)
                ::close(fd);
    }

    bool accepts(const QUrlQuery& query) {
        std::lock_guard lock(mutex);
        return !detached && options.accept && options.accept(query);
    }
    void finish(End how, const QUrlQuery& query) {
        ::close(listen);
        listen = -1;
        std::lock_guard lock(mutex);
        if (detached || ended)
            return;
        ended = true;
        if (options.ended)
            options.ended(how, query);
    }
    void run();
    // True when the client's request ended the listener.
    bool answer(Client& client);
};

bool LoopbackRedirect::Shared::answer(Client& client) {
    const QList<QByteArray> line = client.head.left(client.head.indexOf("\r\n")).split(' ');
    bool accepted = false;
    QUrlQuery query;
    if (line.size() == 3 && line[0] == "GET") {
        const QByteArray target = line[1];
        const qsizetype mark = target.indexOf('?');
        const QByteArray path = mark < 0 ? target : target.left(mark);
        query = QUrlQuery(QString::fromUtf8(mark < 0 ? QByteArray() : target.mid(mark + 1)));
        accepted = path == options.path.toUtf8() && accepts(query);
    }
    if (!accepted) {
        SV_LOG_WARNING(QStringLiteral("A request to the sign-in listener was refused"));
        sendAnswer(client.fd, response(400, "Bad Request", "Bad Request"));
        return false;
    }
    sendAnswer(client.fd, response(200, "OK", answerPage(options.answerUrl)));
    finish(End::Received, query);
    return true;
}

void LoopbackRedirect::Shared::run() {
    const auto deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    const uid_t user = ::getuid();
    LoopbackPeer peers;
    std::vector<Client> clients;
    bool strangerLogged = false;
    const auto closeAll = [&clients] {
        for (const Client& c : clients)
            ::close(c.fd);
        clients.clear();
    };
    for (;;) {
        Clock::time_point next = deadline;
        for (const Client& c : clients)
            next = std::min(next, c.deadline);
        std::vector<pollfd> watched{{wake[0], POLLIN, 0}, {listen, POLLIN, 0}};
        for (const Client& c : clients)
            watched.push_back({c.fd, POLLIN, 0});
        const int ready = ::poll(watched.data(), nfds_t(watched.size()),
                                 int(std::min<long long>(millisecondsUntil(next), 1 << 30)));
        if (ready < 0 && errno != EINTR) {
            closeAll();
            return finish(End::Cancelled, {});
        }
        if (cancelled || (watched[0].revents & POLLIN)) {
            closeAll();
            return finish(End::Cancelled, {});
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            closeAll();
            return finish(End::TimedOut, {});
        }
        // The clients that sent something, or whose time is up.
        std::vector<Client> kept;
        for (size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            bool done = false;
            if (watched[i + 2].revents) {
                char buffer[4096];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    c.head.append(buffer, n);
                    if (c.head.contains("\r\n\r\n")) {
                        if (answer(c)) {
                            // `clients` still names every open connection (those kept too).
                            closeAll();
                            return;
                        }
                        done = true;
                    } else if (c.head.size() > kMaximumRequestBytes) {
                        sendAnswer(c.fd, response(400, "Bad Request", "Bad Request"));
                        done = true;
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    done = true;
                }
            }
            if (!done && now >= c.deadline)
                done = true; // its head did not arrive in time
            if (done)
                ::close(c.fd);
            else
                kept.push_back(c);
        }
        clients = std::move(kept);
        if (!(watched[1].revents & POLLIN))
            continue;
        for (;;) {
            const int fd = ::accept4(listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            // Refused before anything of it is read: another user's connection, or one whose
            // owner the socket table does not tell.
            if (peers.uidOf(fd) != user) {
                ::close(fd);
                if (!strangerLogged)
                    SV_LOG_WARNING(QStringLiteral("The sign-in listener refused a connection of "
                                                  "another user"));
                strangerLogged = true;
                continue;
            }
            if (int(clients.size()) >= std::max(1, options.maximumClients)) {
                // Full: the client that has waited longest for its head gives way. A browser
                // sends its request as soon as it is connected, so only a client that trickles
                // or says nothing is dropped, and clients that keep every place taken cannot
                // keep the real redirect out.
                ::close(clients.front().fd);
                clients.erase(clients.begin());
            }
            clients.push_back(
                {fd, {}, Clock::now() + std::chrono::seconds(std::max(1, options.headSeconds))});
        }
    }
}

Result<std::unique_ptr<LoopbackRedirect>> LoopbackRedirect::open(Options options) {
    std::unique_ptr<LoopbackRedirect> l(new LoopbackRedirect);
    auto s = std::make_shared<Shared>();
    l->m_path = options.path;
    s->options = std::move(options);
    s->listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s->listen < 0)
        return systemError("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // a free port
    socklen_t length = sizeof address;
    if (::bind(s->listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return systemError("bind");
    if (::listen(s->listen, 16) != 0)
        return systemError("listen");
    if (::getsockname(s->listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return systemError("getsockname");
    l->m_port = ntohs(address.sin_port);
    if (::pipe2(s->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return systemError("pipe");
    l->m_shared = s;
    // The thread keeps what it uses alive; nobody waits for it.
    std::thread([s] { s->run(); }).detach();
    return l;
}

LoopbackRedirect::~LoopbackRedirect() {
    std::function<void(End, const QUrlQuery&)> ended;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->detached = true;
        if (!m_shared->ended) {
            m_shared->ended = true;
            ended = m_shared->options.ended;
        }
    }
    cancel();
    if (ended)
        ended(End::Cancelled, {});
}

QString LoopbackRedirect::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(m_path);
}

void LoopbackRedirect::cancel() {
    if (m_shared->cancelled.exchange(true))
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_shared->wake[1], &byte, 1);
}

QByteArray LoopbackRedirect::answerPage(const QString& url) {
    return "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0;url=" +
           url.toHtmlEscaped().toUtf8() + "\"></head><body></body></html>";
}

} // namespace sv
