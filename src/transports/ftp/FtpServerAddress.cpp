#include "transports/ftp/FtpServerAddress.h"

#include "transports/HostAndPort.h"

namespace sv {

namespace {

Error addressError(const QString& why) {
    return makeError(kAppErrorDomain, 1, QStringLiteral("The FTP server address %1.").arg(why));
}

bool usableHost(const QString& host) {
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        // Anything that would end the host part of an address or change its meaning.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') ||
            c == QLatin1Char('\\') || c == QLatin1Char('@') || c == QLatin1Char('?') ||
            c == QLatin1Char('#') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('%'))
            return false;
    }
    return true;
}

} // namespace

Result<FtpServerAddress> FtpServerAddress::parse(const QString& server) {
    const HostAndPort split =
        HostAndPort::split(server.trimmed(), kDefaultPort, HostAndPort::Colons::FirstAndLast);
    if (split.unclosedBracket)
        return addressError(QStringLiteral("has a \"[\" without its \"]\""));
    if (split.textAfterBracket)
        return addressError(QStringLiteral("has text after the \"]\""));
    if (split.bracketed) {
        // Only hexadecimal digits, colons and dots belong inside the brackets.
        for (const QChar c : split.host)
            if (!(c.isDigit() ||
                  (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ||
                  c == QLatin1Char(':') || c == QLatin1Char('.')))
                return addressError(QStringLiteral("is not a valid IPv6 address"));
    }
    if (split.host.isEmpty())
        return addressError(QStringLiteral("has no host name"));
    if (!split.bracketed && !usableHost(split.host))
        return addressError(QStringLiteral("contains characters a host name cannot have"));
    if (split.port == 0)
        return addressError(QStringLiteral("has no valid port after the \":\" (1 to 65535)"));
    FtpServerAddress address;
    address.host = split.host;
    address.port = split.port;
    return address;
}

QString FtpServerAddress::urlBase() const {
    const bool v6 = host.contains(QLatin1Char(':'));
    return QStringLiteral("ftp://%1:%2")
        .arg(v6 ? QLatin1Char('[') + host + QLatin1Char(']') : host)
        .arg(port);
}

} // namespace sv
