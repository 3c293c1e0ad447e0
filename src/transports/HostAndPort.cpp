#include "transports/HostAndPort.h"

namespace sv {

int HostAndPort::portValue(const QString& text) {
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
            return 0; // stop before it could overflow
    }
    if (!digits || negative || value < 1)
        return 0;
    return static_cast<int>(value);
}

HostAndPort HostAndPort::split(const QString& text, int defaultPort, Colons colons) {
    HostAndPort out;
    out.port = defaultPort;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close >= 0) {
            out.bracketed = true;
            out.host = text.mid(1, close - 1);
            const QString rest = text.mid(close + 1);
            if (rest.startsWith(QLatin1Char(':'))) {
                out.port = portValue(rest.mid(1));
            } else if (!rest.isEmpty()) {
                out.textAfterBracket = true;
                out.port = 0;
            }
            return out;
        }
        out.unclosedBracket = true;
    }

    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0 || (colons == Colons::OnlyOne && text.count(QLatin1Char(':')) > 1)) {
        out.host = text; // no port, or a bare IPv6 address
        return out;
    }
    out.host = text.left(first);
    const qsizetype portStart =
        colons == Colons::FirstAndLast ? text.lastIndexOf(QLatin1Char(':')) : first;
    out.port = portValue(text.mid(portStart + 1));
    return out;
}

} // namespace sv
