#include "history/HistoryJsonWriter.h"

namespace sv {
namespace {

// The escape for a byte, or null when it stands for itself.
const char* escapeFor(unsigned char c, char (&control)[7]) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '/':
        return "\\/";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (c >= 0x20)
        return nullptr;
    static const char hex[] = "0123456789abcdef";
    control[0] = '\\';
    control[1] = 'u';
    control[2] = '0';
    control[3] = '0';
    control[4] = hex[c >> 4];
    control[5] = hex[c & 0xF];
    control[6] = 0;
    return control;
}

void appendString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    const char* data = utf8.constData();
    qsizetype run = 0; // start of the bytes not yet copied
    char control[7];
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char* escape = escapeFor(static_cast<unsigned char>(data[i]), control);
        if (!escape)
            continue;
        out.append(data + run, i - run);
        out.append(escape);
        run = i + 1;
    }
    out.append(data + run, utf8.size() - run);
    out += '"';
}

void appendMember(QByteArray& out, const char* name, const QString& value, bool last) {
    out += "    \"";
    out += name;
    out += "\" : ";
    if (value.isEmpty())
        out += "null";
    else
        appendString(out, value);
    out += last ? "\n" : ",\n";
}

} // namespace

QByteArray historyExportJson(const QList<HistoryExportRecord>& records) {
    // An empty array is written with an empty line inside, as the other writers do.
    if (records.isEmpty())
        return QByteArrayLiteral("[\n\n]");
    QByteArray out;
    out.reserve(records.size() * 160 + 4);
    out += "[\n";
    for (qsizetype i = 0; i < records.size(); ++i) {
        const HistoryExportRecord& r = records.at(i);
        out += "  {\n";
        appendMember(out, "date", r.date, false);
        appendMember(out, "url", r.url, false);
        appendMember(out, "name", r.name, true);
        out += i + 1 < records.size() ? "  },\n" : "  }\n";
    }
    out += ']';
    return out;
}

} // namespace sv
