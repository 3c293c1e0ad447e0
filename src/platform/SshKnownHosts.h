#pragma once

// The SSH host-key check against a known-hosts file in OpenSSH's text format. Entries are looked
// up under "host" for port 22 and "[host]:port" for any other port, plain or hashed. A key is a
// match when any entry of the host holds it; a host with entries but none holding the key (of
// whatever type) has changed its key. An unknown host is appended as one unhashed line; the
// other lines of the file (comments, entries libssh2 cannot read) are never rewritten.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

typedef struct _LIBSSH2_SESSION LIBSSH2_SESSION;

namespace sv {

// What the host-key check found. A changed key is an Error (SshErrorHostKeyChanged), as is a
// check that could not be made (SshErrorHostKeyUnverifiable).
enum class HostKeyOutcome {
    Match,       // the file holds this key for the host
    Added,       // the host was unknown; its key was appended to the file
    NotRecorded, // the host was unknown; its key could not be appended (the file is unchanged)
};

class SshKnownHosts {
public:
    // "host" for port 22, "[host]:port" otherwise; the host in lower case.
    static QString entryName(const QString& host, quint16 port);

    // `key`: the server's key blob as the handshake delivered it; `keyType`: its
    // LIBSSH2_HOSTKEY_TYPE_* value. `session` only hosts libssh2's known-hosts collection; it
    // need not be connected. A missing file counts as empty and is created (0600) to add to.
    static Result<HostKeyOutcome> check(LIBSSH2_SESSION* session, const QString& path,
                                        const QString& host, quint16 port, const QByteArray& key,
                                        int keyType);
};

} // namespace sv
