#include "transports/s3/S3Request.h"

namespace sv {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool S3Request::hasHeader(const QByteArray& name) const {
    return header(name).has_value();
}

std::optional<QByteArray> S3Request::header(const QByteArray& name) const {
    for (const S3Header& h : headers)
        if (sameName(h.name, name))
            return h.value;
    return std::nullopt;
}

void S3Request::setHeader(const QByteArray& name, const QByteArray& value) {
    bool placed = false;
    for (qsizetype i = 0; i < headers.size();) {
        if (!sameName(headers[i].name, name)) {
            ++i;
            continue;
        }
        if (placed) {
            headers.removeAt(i);
            continue;
        }
        headers[i] = S3Header{name, value};
        placed = true;
        ++i;
    }
    if (!placed)
        headers.append(S3Header{name, value});
}

void S3Request::removeHeader(const QByteArray& name) {
    headers.removeIf([&](const S3Header& h) { return sameName(h.name, name); });
}

} // namespace sv
