#include "transports/ssh/SshHostAddress.h"

#include "transports/HostAndPort.h"

namespace sv {

namespace {

SshHostAddress from(const HostAndPort& split) {
    return SshHostAddress{split.host, split.port};
}

} // namespace

SshHostAddress SshHostAddress::parseLegacy(const QString& hostname) {
    return from(HostAndPort::split(hostname.trimmed(), kDefaultPort, HostAndPort::Colons::OnlyOne));
}

SshHostAddress SshHostAddress::parse(const QString& hostname) {
    return from(HostAndPort::split(hostname, kDefaultPort, HostAndPort::Colons::First));
}

} // namespace sv
