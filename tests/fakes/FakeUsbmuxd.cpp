#include "fakes/FakeUsbmuxd.h"

#include "TestEnvironment.h"
#include "fakes/SocketIo.h"
#include "platform/PropertyList.h"

#include <QVariantMap>
#include <QtEndian>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sv::test {

namespace {

using socketio::readExactly;
using socketio::writeAll;

void sendMux(int fd, quint32 tag, const QVariantMap& message) {
    const QByteArray body = plist::write(message, plist::Format::Xml);
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(quint32(16 + body.size()), header.data());
    qToLittleEndian<quint32>(1, header.data() + 4); // plist version
    qToLittleEndian<quint32>(8, header.data() + 8); // plist message
    qToLittleEndian<quint32>(tag, header.data() + 12);
    writeAll(fd, header + body);
}

void sendLockdown(int fd, const QVariantMap& message) {
    const QByteArray body = plist::write(message, plist::Format::Xml);
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    writeAll(fd, length + body);
}

} // namespace

FakeUsbmuxd::FakeUsbmuxd(QList<QPair<QString, QString>> devices)
    : m_devices(std::move(devices)) {
    static int n = 0;
    m_path = makeFolder(QStringLiteral("usbmuxd-%1").arg(++n)) + QStringLiteral("/usbmuxd");
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = m_path.toLocal8Bit();
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { serve(); });
}

FakeUsbmuxd::~FakeUsbmuxd() {
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::unlink(m_path.toLocal8Bit().constData());
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

QStringList FakeUsbmuxd::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeUsbmuxd::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        handle(fd);
        ::close(fd);
    }
}

void FakeUsbmuxd::handle(int fd) {
    for (;;) {
        char header[16];
        if (!readExactly(fd, header, 16))
            return;
        const quint32 length = qFromLittleEndian<quint32>(header);
        const quint32 tag = qFromLittleEndian<quint32>(header + 12);
        if (length < 16 || length > 1 << 20)
            return;
        QByteArray body(qsizetype(length - 16), '\0');
        if (!readExactly(fd, body.data(), body.size()))
            return;
        auto parsed = plist::read(body);
        const QVariantMap request = parsed ? parsed->toMap() : QVariantMap{};
        const QString type = request.value(QStringLiteral("MessageType")).toString();
        {
            std::lock_guard lock(m_mutex);
            m_requests << type;
        }
        if (type == QLatin1String("ListDevices")) {
            QVariantList list;
            for (qsizetype i = 0; i < m_devices.size(); ++i) {
                const QVariantMap properties{
                    {QStringLiteral("ConnectionType"), QStringLiteral("USB")},
                    {QStringLiteral("DeviceID"), qint64(i + 1)},
                    {QStringLiteral("LocationID"), qint64(0)},
                    {QStringLiteral("ProductID"), qint64(0x12a8)},
                    {QStringLiteral("SerialNumber"), m_devices[i].first},
                };
                list << QVariantMap{{QStringLiteral("DeviceID"), qint64(i + 1)},
                                    {QStringLiteral("MessageType"), QStringLiteral("Attached")},
                                    {QStringLiteral("Properties"), properties}};
            }
            sendMux(fd, tag, {{QStringLiteral("DeviceList"), list}});
            continue;
        }
        if (type == QLatin1String("Connect")) {
            const int device = int(request.value(QStringLiteral("DeviceID")).toLongLong());
            // The port in network byte order, as the client puts it.
            const quint16 port = qFromBigEndian<quint16>(
                quint16(request.value(QStringLiteral("PortNumber")).toLongLong()));
            const bool known = device >= 1 && device <= m_devices.size() && port == 62078;
            sendMux(fd, tag,
                    {{QStringLiteral("MessageType"), QStringLiteral("Result")},
                     {QStringLiteral("Number"), qint64(known ? 0 : 3)}});
            if (known)
                lockdown(fd, device);
            return;
        }
        // ReadBUID, ReadPairRecord and the rest: nothing stored here.
        sendMux(fd, tag,
                {{QStringLiteral("MessageType"), QStringLiteral("Result")},
                 {QStringLiteral("Number"), qint64(2)}});
    }
}

void FakeUsbmuxd::lockdown(int fd, int deviceId) {
    for (;;) {
        char head[4];
        if (!readExactly(fd, head, 4))
            return;
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length == 0 || length > 1 << 20)
            return;
        QByteArray body(qsizetype(length), '\0');
        if (!readExactly(fd, body.data(), body.size()))
            return;
        auto parsed = plist::read(body);
        const QVariantMap request = parsed ? parsed->toMap() : QVariantMap{};
        const QString name = request.value(QStringLiteral("Request")).toString();
        const QString key = request.value(QStringLiteral("Key")).toString();
        {
            std::lock_guard lock(m_mutex);
            m_requests << QStringLiteral("lockdown:%1%2")
                              .arg(name, key.isEmpty() ? QString() : u':' + key);
        }
        if (name == QLatin1String("QueryType")) {
            sendLockdown(fd,
                         {{QStringLiteral("Request"), name},
                          {QStringLiteral("Type"), QStringLiteral("com.apple.mobile.lockdown")}});
        } else if (name == QLatin1String("GetValue") && key == QLatin1String("DeviceName")) {
            sendLockdown(fd, {{QStringLiteral("Request"), name},
                              {QStringLiteral("Key"), key},
                              {QStringLiteral("Value"), m_devices[deviceId - 1].second}});
        } else if (name == QLatin1String("Goodbye")) {
            sendLockdown(fd, {{QStringLiteral("Request"), name},
                              {QStringLiteral("Result"), QStringLiteral("Success")}});
            return;
        } else {
            sendLockdown(fd, {{QStringLiteral("Request"), name},
                              {QStringLiteral("Error"), QStringLiteral("InvalidRequest")}});
        }
    }
}

} // namespace sv::test
