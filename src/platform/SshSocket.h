#pragma once

// Internal to the SSH session: the TCP connection under it.

#include "platform/Error.h"

#include <QString>
#include <sys/types.h>

namespace sv::ssh {

// Resolves `host` and connects to each of its addresses in the resolver's order (IPv6 first
// where the system prefers it), each attempt given `timeoutMs`. Returns a blocking, close-on-exec
// socket, or SshErrorCannotResolveHost / SshErrorCannotConnect naming every failed address.
Result<int> connectSocket(const QString& host, quint16 port, int timeoutMs);

// libssh2's receive (LIBSSH2_RECV_FUNC), as its own, except that what arrives is acknowledged
// at once: a server that holds back its next small packet until the last one is acknowledged
// (Nagle's algorithm, as sshd keeps it for file transfers) would otherwise wait for the delayed
// acknowledgement, 40 ms at every step of the login and of opening a channel.
// It also feeds the session's trickle rule (SessionCore::pace) and fails once that ends the
// operation.
ssize_t receiveAcknowledging(int socket, void* buffer, size_t length, int flags, void** abstract);
// libssh2's send (LIBSSH2_SEND_FUNC), as its own, feeding the trickle rule as the receive does.
ssize_t sendCounting(int socket, const void* buffer, size_t length, int flags, void** abstract);

} // namespace sv::ssh
