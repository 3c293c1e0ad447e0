#pragma once

// The server address of an SSH connection record: its `hostname` text split into host and port.

#include <QString>

namespace sv {

struct SshHostAddress {
    static constexpr int kDefaultPort = 22;

    QString host;
    int port = kDefaultPort; // 0 when the text names no usable port

    // The older SCP connections: "host", "host:port", a bare IPv6 address, or an IPv6 address
    // in square brackets with an optional ":port".
    static SshHostAddress parseLegacy(const QString& hostname);
    // The newer connections: the text before the first ":" is the host and the number at the
    // start of the text after it the port ("host:abc" gives port 0). An address in square
    // brackets is taken as in parseLegacy, so "[::1]:2222" works too.
    static SshHostAddress parse(const QString& hostname);
};

} // namespace sv
