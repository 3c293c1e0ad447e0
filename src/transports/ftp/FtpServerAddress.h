#pragma once

// The host and port of an FTP connection's `ftp_server` value: a host alone (the standard port
// 21), or a host, ":" and a port. With several colons the host is the text before the first and
// the port the text after the last; a bracketed IPv6 address ("[::1]:2121") keeps its colons.

#include "platform/Error.h"

#include <QString>

namespace sv {

struct FtpServerAddress {
    static constexpr int kDefaultPort = 21;

    QString host;
    int port = kDefaultPort;

    // The value as the connection stores it. An empty host, a host that cannot be part of an
    // address (blanks, "/", "@", line breaks…) or a port outside 1…65535 is an Error whose
    // message says what is wrong with the value.
    static Result<FtpServerAddress> parse(const QString& server);

    // "ftp://host:port" (IPv6 hosts in brackets), without a trailing "/".
    QString urlBase() const;
};

} // namespace sv
