#pragma once

// Internal to the SFTP channel: a second, minimal SFTP conversation on the same session for the
// requests that libssh2 has no call for. It keeps the extensions the server announced in its
// greeting (libssh2 reads them but does not tell), so a request is only sent where it is offered.
// Used with the session's mutex held, in blocking mode.

#include "platform/Error.h"
#include "platform/SshSessionCore.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <memory>

namespace sv::ssh {

class SftpSideChannel {
public:
    // Opens the channel, starts the "sftp" subsystem and reads the server's greeting.
    static Result<std::unique_ptr<SftpSideChannel>> open(SessionCore& core);
    ~SftpSideChannel();
    SftpSideChannel(const SftpSideChannel&) = delete;
    SftpSideChannel& operator=(const SftpSideChannel&) = delete;

    bool offers(const QByteArray& extension) const { return m_extensions.contains(extension); }

    // Sends the extended request `name` with `arguments` (each sent as an SFTP string) and
    // answers the status code of the server's reply (LIBSSH2_FX_OK for success). An Error when
    // the conversation broke off or the reply makes no sense.
    Result<unsigned long> request(const QByteArray& name, const QList<QByteArray>& arguments);

private:
    SftpSideChannel(SessionCore& core, LIBSSH2_CHANNEL* channel);
    Status send(const QByteArray& packet);
    // One packet: its type byte and what follows.
    Result<QByteArray> receive();
    Error failure(const QString& what) const;

    SessionCore& m_core;
    LIBSSH2_CHANNEL* m_channel;
    QSet<QByteArray> m_extensions;
    quint32 m_nextId = 1;
};

} // namespace sv::ssh
