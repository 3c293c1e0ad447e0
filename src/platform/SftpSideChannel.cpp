#include "platform/SftpSideChannel.h"

#include <QtEndian>

namespace sv::ssh {

namespace {

// Message types and limits of SFTP version 3.
constexpr char kInit = 1;
constexpr char kVersion = 2;
constexpr char kStatus = 101;
constexpr char kExtended = char(200);
constexpr quint32 kVersion3 = 3;
constexpr quint32 kLongestPacket = 256 * 1024;

void putNumber(QByteArray& to, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    to.append(bytes, 4);
}

void putString(QByteArray& to, const QByteArray& text) {
    putNumber(to, static_cast<quint32>(text.size()));
    to.append(text);
}

QByteArray framed(const QByteArray& body) {
    QByteArray packet;
    putNumber(packet, static_cast<quint32>(body.size()));
    return packet + body;
}

// Reads big-endian numbers and strings from a packet; any read past its end marks it bad.
struct Reader {
    const QByteArray& data;
    qsizetype at = 0;
    bool bad = false;

    quint32 number() {
        if (data.size() - at < 4) {
            bad = true;
            return 0;
        }
        const quint32 value = qFromBigEndian<quint32>(data.constData() + at);
        at += 4;
        return value;
    }
    QByteArray string() {
        const quint32 length = number();
        if (bad || quint32(data.size() - at) < length) {
            bad = true;
            return {};
        }
        const QByteArray text = data.mid(at, length);
        at += length;
        return text;
    }
    bool atEnd() const { return at >= data.size(); }
};

} // namespace

SftpSideChannel::SftpSideChannel(SessionCore& core, LIBSSH2_CHANNEL* channel)
    : m_core(core)
    , m_channel(channel) {}

SftpSideChannel::~SftpSideChannel() {
    if (m_core.isOpen()) {
        libssh2_channel_send_eof(m_channel);
        libssh2_channel_close(m_channel);
    }
    libssh2_channel_free(m_channel);
}

Error SftpSideChannel::failure(const QString& what) const {
    return sessionError(m_core, SshErrorRemoteFile, what);
}

Result<std::unique_ptr<SftpSideChannel>> SftpSideChannel::open(SessionCore& core) {
    LIBSSH2_CHANNEL* channel = libssh2_channel_open_session(core.session);
    if (!channel)
        return sessionError(core, SshErrorCommand,
                            QStringLiteral("The server refused a second SFTP channel"));
    std::unique_ptr<SftpSideChannel> side(new SftpSideChannel(core, channel));
    if (libssh2_channel_subsystem(channel, "sftp") != 0)
        return side->failure(QStringLiteral("The server's SFTP service could not be started"));
    QByteArray init(1, kInit);
    putNumber(init, kVersion3);
    if (Status sent = side->send(framed(init)); !sent)
        return sent.error();
    Result<QByteArray> greeting = side->receive();
    if (!greeting)
        return greeting.error();
    if (greeting->at(0) != kVersion)
        return error(SshErrorRemoteFile,
                     QStringLiteral("The SFTP server answered its greeting with message %1.")
                         .arg(int(static_cast<unsigned char>(greeting->at(0)))));
    const QByteArray body = greeting->mid(1);
    Reader reader{body};
    reader.number(); // the version the server speaks
    while (!reader.bad && !reader.atEnd()) {
        const QByteArray name = reader.string();
        reader.string(); // the extension's own data
        if (!reader.bad)
            side->m_extensions.insert(name);
    }
    return side;
}

Status SftpSideChannel::send(const QByteArray& packet) {
    for (qsizetype offset = 0; offset < packet.size();) {
        const ssize_t n = libssh2_channel_write(m_channel, packet.constData() + offset,
                                                static_cast<size_t>(packet.size() - offset));
        if (n < 0)
            return failure(QStringLiteral("A request could not be sent to the SFTP server"));
        offset += n;
    }
    return {};
}

Result<QByteArray> SftpSideChannel::receive() {
    auto readExactly = [this](qsizetype size) -> Result<QByteArray> {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype got = 0; got < size;) {
            const ssize_t n = libssh2_channel_read(m_channel, bytes.data() + got,
                                                   static_cast<size_t>(size - got));
            if (n < 0)
                return failure(QStringLiteral("The SFTP server's answer could not be read"));
            if (n == 0)
                return error(SshErrorConnectionLost,
                             QStringLiteral("The SFTP server closed the channel before it "
                                            "answered."));
            got += n;
        }
        return bytes;
    };
    Result<QByteArray> head = readExactly(4);
    if (!head)
        return head.error();
    const quint32 length = qFromBigEndian<quint32>(head->constData());
    if (length == 0 || length > kLongestPacket)
        return error(SshErrorRemoteFile,
                     QStringLiteral("The SFTP server sent a packet of %1 bytes.").arg(length));
    return readExactly(static_cast<qsizetype>(length));
}

Result<unsigned long> SftpSideChannel::request(const QByteArray& name,
                                               const QList<QByteArray>& arguments) {
    const quint32 id = m_nextId++;
    QByteArray body(1, kExtended);
    putNumber(body, id);
    putString(body, name);
    for (const QByteArray& argument : arguments)
        putString(body, argument);
    if (Status sent = send(framed(body)); !sent)
        return sent.error();
    Result<QByteArray> reply = receive();
    if (!reply)
        return reply.error();
    const QByteArray rest = reply->mid(1);
    Reader reader{rest};
    const quint32 answeredId = reader.number();
    const quint32 status = reader.number();
    if (reply->at(0) != kStatus || reader.bad || answeredId != id)
        return error(SshErrorRemoteFile,
                     QStringLiteral("The SFTP server's answer to %1 makes no sense.")
                         .arg(QString::fromLatin1(name)));
    return static_cast<unsigned long>(status);
}

} // namespace sv::ssh
