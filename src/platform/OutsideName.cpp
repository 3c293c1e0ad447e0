#include "platform/OutsideName.h"

namespace sv {

namespace {

bool isRemoved(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString outsideName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        if (!isRemoved(c.unicode()))
            out.append(c);
    qsizetype start = 0;
    while (start < out.size() && (out[start] == QLatin1Char('.') || out[start] == QLatin1Char('-')))
        ++start;
    return out.mid(start);
}

} // namespace sv
