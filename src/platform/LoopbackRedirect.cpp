#include "platform/LoopbackRedirect.h"

#include "platform/Log.h"

#include <QUrl>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv {

namespace {

constexpr qsizetype kMaximumRequestBytes = 16 * 1024;
// A client that connects and says nothing is dropped after this; the listener goes on.
constexpr int kRequestIdleMs = 5000;

Error systemError(const char* what) {
    return makeError(kAppErrorDomain, errno,
                     QStringLiteral("The sign-in could not listen for its answer (%1: %2).")
                         .arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(errno))));
}

void sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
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

// The request's head, or nothing when it did not arrive in time or was too long.
std::optional<QByteArray> readHead(int fd) {
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kRequestIdleMs) <= 0)
            return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return std::nullopt;
        head.append(buffer, n);
        if (head.size() > kMaximumRequestBytes)
            return std::nullopt;
    }
    return head;
}

} // namespace

Result<std::unique_ptr<LoopbackRedirect>> LoopbackRedirect::open(Options options) {
    std::unique_ptr<LoopbackRedirect> l(new LoopbackRedirect);
    l->m_options = std::move(options);
    l->m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (l->m_listen < 0)
        return systemError("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // a free port
    socklen_t length = sizeof address;
    if (::bind(l->m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return systemError("bind");
    if (::listen(l->m_listen, 8) != 0)
        return systemError("listen");
    if (::getsockname(l->m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return systemError("getsockname");
    l->m_port = ntohs(address.sin_port);
    if (::pipe2(l->m_wake, O_CLOEXEC) != 0)
        return systemError("pipe");
    l->m_thread = std::thread([raw = l.get()] { raw->run(); });
    return l;
}

LoopbackRedirect::~LoopbackRedirect() {
    cancel();
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

QString LoopbackRedirect::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(m_options.path);
}

void LoopbackRedirect::cancel() {
    if (m_cancelled.exchange(true) || m_wake[1] < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
}

QByteArray LoopbackRedirect::answerPage(const QString& url) {
    return "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0;url=" +
           url.toHtmlEscaped().toUtf8() + "\"></head><body></body></html>";
}

void LoopbackRedirect::run() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(m_options.timeoutSeconds);
    const auto end = [this](End how, const QUrlQuery& query) {
        ::close(m_listen);
        m_listen = -1;
        if (m_options.ended)
            m_options.ended(how, query);
    };
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return end(End::TimedOut, {});
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(p, 2, int(std::min<long long>(left, 1 << 30)));
        if (m_cancelled || (p[1].revents & POLLIN))
            return end(End::Cancelled, {});
        if (ready <= 0 || !(p[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::optional<QByteArray> head = readHead(client);
        const QList<QByteArray> line =
            head ? head->left(head->indexOf("\r\n")).split(' ') : QList<QByteArray>();
        bool accepted = false;
        QUrlQuery query;
        if (line.size() == 3 && line[0] == "GET") {
            const QByteArray target = line[1];
            const qsizetype mark = target.indexOf('?');
            const QByteArray path = mark < 0 ? target : target.left(mark);
            query = QUrlQuery(QString::fromUtf8(mark < 0 ? QByteArray() : target.mid(mark + 1)));
            accepted =
                path == m_options.path.toUtf8() && m_options.accept && m_options.accept(query);
        }
        if (!accepted) {
            SV_LOG_WARNING(QStringLiteral("A request to the sign-in listener was refused"));
            sendAll(client, response(400, "Bad Request", "Bad Request"));
            ::close(client);
            continue;
        }
        sendAll(client, response(200, "OK", answerPage(m_options.answerUrl)));
        ::close(client);
        return end(End::Received, query);
    }
}

} // namespace sv
