#pragma once

// Internal to the SSH session: the TCP connection under it.

#include "platform/Error.h"

#include <QString>

namespace sv::ssh {

// Resolves `host` and connects to each of its addresses in the resolver's order (IPv6 first
// where the system prefers it), each attempt given `timeoutMs`. Returns a blocking, close-on-exec
// socket, or SshErrorCannotResolveHost / SshErrorCannotConnect naming every failed address.
Result<int> connectSocket(const QString& host, quint16 port, int timeoutMs);

} // namespace sv::ssh
