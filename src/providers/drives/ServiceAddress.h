#pragma once

// Addresses that a service's answer hands back to be used next (an upload session, the parts'
// destinations) are outside input: before a token or a file goes to one, it is checked against
// the service's own addresses, the settings of DriveAddresses (whatever they name, so a private
// deployment or a test on loopback is its own service).

#include <QString>
#include <QStringList>

namespace sv::serviceaddress {

// "scheme://host:port" of an absolute http or https address without user info, the host in
// lower case and the port always given; empty for anything else.
QString originOf(const QString& url);

// True when `url` lies on the origin of one of `bases` (the service's configured addresses):
// a token may go there.
bool isOnServiceOrigin(const QString& url, const QStringList& bases);

// True when `url` is an https address with a host, or lies on one of `bases`: for an address
// that is its own credential (no token is sent with it), on the service's storage hosts.
bool isSecureOrOnService(const QString& url, const QStringList& bases);

} // namespace sv::serviceaddress
