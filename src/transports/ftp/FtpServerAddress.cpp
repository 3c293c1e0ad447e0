#include "transports/ftp/FtpServerAddress.h"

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

qint64 FtpServerAddress::leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > 0xFFFFFFFFLL)
            break; // far beyond any port; stop before it overflows
    }
    return negative ? -value : value;
}

Result<FtpServerAddress> FtpServerAddress::parse(const QString& server) {
    const QString value = server.trimmed();
    FtpServerAddress address;
    QString portText;
    bool hasPort = false;
    if (value.startsWith(QLatin1Char('['))) {
        const qsizetype close = value.indexOf(QLatin1Char(']'));
        if (close < 0)
            return addressError(QStringLiteral("has a \"[\" without its \"]\""));
        address.host = value.mid(1, close - 1);
        const QString rest = value.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return addressError(QStringLiteral("has text after the \"]\""));
            hasPort = true;
            portText = rest.mid(1);
        }
        // Only hexadecimal digits, colons and dots belong inside the brackets.
        for (const QChar c : std::as_const(address.host))
            if (!(c.isDigit() ||
                  (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ||
                  c == QLatin1Char(':') || c == QLatin1Char('.')))
                return addressError(QStringLiteral("is not a valid IPv6 address"));
        if (address.host.isEmpty())
            return addressError(QStringLiteral("has no host name"));
    } else {
        const qsizetype first = value.indexOf(QLatin1Char(':'));
        if (first >= 0) {
            hasPort = true;
            address.host = value.left(first);
            portText = value.mid(value.lastIndexOf(QLatin1Char(':')) + 1);
        } else {
            address.host = value;
        }
        if (address.host.isEmpty())
            return addressError(QStringLiteral("has no host name"));
        if (!usableHost(address.host))
            return addressError(QStringLiteral("contains characters a host name cannot have"));
    }
    if (hasPort) {
        const qint64 port = leadingInteger(portText);
        if (port < 1 || port > 65535)
            return addressError(QStringLiteral("has no valid port after the \":\" (1 to 65535)"));
        address.port = int(port);
    }
    return address;
}

QString FtpServerAddress::urlBase() const {
    const bool v6 = host.contains(QLatin1Char(':'));
    return QStringLiteral("ftp://%1:%2")
        .arg(v6 ? QLatin1Char('[') + host + QLatin1Char(']') : host)
        .arg(port);
}

} // namespace sv
