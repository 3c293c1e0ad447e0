#include "platform/OutsideName.h"

#include <QStringList>

namespace sv {

namespace {

bool isRemoved(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString outsideText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isRemoved(c.unicode()))
            out.append(c);
    return out;
}

QString outsideName(const QString& name) {
    QString last;
    for (const QString& part : outsideText(name).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            last = part;
    qsizetype start = 0;
    while (start < last.size() &&
           (last[start] == QLatin1Char('.') || last[start] == QLatin1Char('-')))
        ++start;
    return last.mid(start);
}

} // namespace sv
