#include "fakes/FakeAdbServer.h"

#include "fakes/SocketIo.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv::test {

namespace {

using socketio::readExactly;
using socketio::writeAll;

QByteArray lengthPrefixed(const QByteArray& text) {
    return QByteArray::number(text.size(), 16).rightJustified(4, '0') + text;
}

// One request: four hexadecimal digits of length, then the service.
bool readRequest(int fd, QByteArray& service) {
    char head[4];
    if (!readExactly(fd, head, 4))
        return false;
    bool ok = false;
    const int length = QByteArray(head, 4).toInt(&ok, 16);
    if (!ok || length <= 0 || length > 65536)
        return false;
    service.resize(length);
    return readExactly(fd, service.data(), size_t(length));
}

} // namespace

FakeAdbServer::FakeAdbServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { serve(); });
}

FakeAdbServer::~FakeAdbServer() {
    m_stop = true;
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

void FakeAdbServer::setDevices(const QByteArray& list) {
    std::lock_guard lock(m_mutex);
    m_devices = list;
}

void FakeAdbServer::setScreen(const QString& serial, const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    m_screens.insert(serial, bytes);
}

QStringList FakeAdbServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeAdbServer::serve() {
    while (!m_stop) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0)
            continue;
        if (fds[1].revents)
            break;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        handle(fd);
        ::close(fd);
    }
}

void FakeAdbServer::handle(int fd) {
    QString serial; // the device of this connection once a transport was asked for
    QByteArray service;
    while (readRequest(fd, service)) {
        const QString name = QString::fromUtf8(service);
        std::unique_lock lock(m_mutex);
        m_requests << name;
        if (name == QLatin1String("host:version")) {
            lock.unlock();
            writeAll(fd, "OKAY" + lengthPrefixed("0029"));
            return; // as the real server does after a host service
        }
        if (name == QLatin1String("host:devices")) {
            const QByteArray list = m_devices;
            lock.unlock();
            writeAll(fd, "OKAY" + lengthPrefixed(list));
            return;
        }
        if (name.endsWith(QLatin1String("features"))) {
            lock.unlock();
            writeAll(fd, "OKAY" + lengthPrefixed(QByteArray()));
            return;
        }
        if (name.startsWith(QLatin1String("host:tport:serial:")) ||
            name.startsWith(QLatin1String("host:transport:"))) {
            serial = name.section(u':', -1);
            if (!m_screens.contains(serial)) {
                lock.unlock();
                writeAll(fd, "FAIL" + lengthPrefixed("device '" + serial.toUtf8() + "' not found"));
                return;
            }
            lock.unlock();
            QByteArray answer = "OKAY";
            if (name.startsWith(QLatin1String("host:tport:")))
                answer += QByteArray(8, '\0').replace(0, 1, "\x01"); // transport id 1
            writeAll(fd, answer);
            continue;
        }
        if (name.startsWith(QLatin1String("exec:")) && !serial.isEmpty()) {
            const QByteArray screen = m_screens.value(serial);
            lock.unlock();
            writeAll(fd, "OKAY");
            writeAll(fd, screen);
            return;
        }
        lock.unlock();
        writeAll(fd, "FAIL" + lengthPrefixed("unknown host service"));
        return;
    }
}

} // namespace sv::test
