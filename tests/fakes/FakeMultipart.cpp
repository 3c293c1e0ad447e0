#include "fakes/FakeMultipart.h"

namespace sv::test {

namespace {

// The value of `key` among the ";"-separated parameters of a header value.
std::optional<QByteArray> parameter(const QByteArray& value, const QByteArray& key) {
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        while (i < value.size() && value[i] == ' ')
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        if (eq < 0)
            return std::nullopt;
        const QByteArray name = value.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        QByteArray v;
        if (j < value.size() && value[j] == '"') {
            ++j;
            while (j < value.size() && value[j] != '"') {
                if (value[j] == '\\' && j + 1 < value.size())
                    ++j;
                v.append(value[j]);
                ++j;
            }
            ++j; // closing quote
        } else {
            while (j < value.size() && value[j] != ';')
                v.append(value[j++]);
            v = v.trimmed();
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return v;
        i = value.indexOf(';', j);
    }
    return std::nullopt;
}

} // namespace

std::optional<QList<FakeMultipartPart>> parseMultipart(const FakeHttpRequest& request) {
    if (!request.complete || request.bodyTruncated)
        return std::nullopt;
    return parseMultipart(request.header("Content-Type").value_or(QByteArray()), request.body);
}

std::optional<QList<FakeMultipartPart>> parseMultipart(const QByteArray& contentType,
                                                       const QByteArray& body) {
    if (!contentType.trimmed().toLower().startsWith("multipart/"))
        return std::nullopt;
    const std::optional<QByteArray> boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + *boundary;

    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (pos < 0)
        return std::nullopt;
    if (pos > 0 || !body.startsWith(delimiter))
        pos += 2;
    QList<FakeMultipartPart> parts;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts;
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        FakeMultipartPart part;
        for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = l.indexOf(':');
            if (colon > 0)
                part.headers.append({l.left(colon), l.mid(colon + 1).trimmed()});
        }
        const qsizetype contentStart = headEnd + 4;
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0)
            return std::nullopt;
        part.body = body.mid(contentStart, next - contentStart);
        for (const auto& [name, value] : part.headers) {
            if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                part.name = parameter(value, "name").value_or(QByteArray());
                part.filename = parameter(value, "filename");
            } else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                part.contentType = value;
            }
        }
        parts.append(std::move(part));
        pos = next + 2;
    }
}

} // namespace sv::test
