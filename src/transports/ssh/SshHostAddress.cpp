#include "transports/ssh/SshHostAddress.h"

namespace sv {

namespace {

// "[address]" or "[address]:port"; false when the text is not in that form.
bool parseBracketed(const QString& text, SshHostAddress& out) {
    if (!text.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    out.host = text.mid(1, close - 1);
    const QString rest = text.mid(close + 1);
    if (rest.isEmpty())
        out.port = 22;
    else if (rest.startsWith(QLatin1Char(':')))
        out.port = SshHostAddress::portValue(rest.mid(1));
    else
        out.port = 0;
    return true;
}

} // namespace

int SshHostAddress::portValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool digits = false;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        digits = true;
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > 65535)
            return 0;
    }
    if (!digits || negative || value < 1)
        return 0;
    return static_cast<int>(value);
}

SshHostAddress SshHostAddress::parseLegacy(const QString& hostname) {
    const QString text = hostname.trimmed();
    SshHostAddress address;
    if (parseBracketed(text, address))
        return address;
    const qsizetype colons = text.count(QLatin1Char(':'));
    if (colons == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        address.host = text.left(colon);
        address.port = portValue(text.mid(colon + 1));
        return address;
    }
    // No port, or a bare IPv6 address (which has several colons).
    address.host = text;
    address.port = 22;
    return address;
}

SshHostAddress SshHostAddress::parse(const QString& hostname) {
    SshHostAddress address;
    if (parseBracketed(hostname, address))
        return address;
    const qsizetype colon = hostname.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        address.host = hostname;
        address.port = 22;
        return address;
    }
    address.host = hostname.left(colon);
    address.port = portValue(hostname.mid(colon + 1));
    return address;
}

} // namespace sv
