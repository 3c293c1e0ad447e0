#include "platform/HttpHeaders.h"

namespace sv {

namespace {
bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

void HttpHeaders::add(const QByteArray& name, const QByteArray& value) {
    m_fields.append({name, value});
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value) {
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (!sameName(m_fields[i].first, name))
            continue;
        m_fields[i] = {name, value};
        for (qsizetype j = m_fields.size() - 1; j > i; --j)
            if (sameName(m_fields[j].first, name))
                m_fields.removeAt(j);
        return;
    }
    m_fields.append({name, value});
}

int HttpHeaders::remove(const QByteArray& name) {
    return int(m_fields.removeIf([&](const Field& f) { return sameName(f.first, name); }));
}

bool HttpHeaders::contains(const QByteArray& name) const {
    return value(name).has_value();
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
    for (const Field& f : m_fields)
        if (sameName(f.first, name))
            return f.second;
    return std::nullopt;
}

QByteArray HttpHeaders::valueOr(const QByteArray& name, const QByteArray& fallback) const {
    return value(name).value_or(fallback);
}

QList<QByteArray> HttpHeaders::values(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const Field& f : m_fields)
        if (sameName(f.first, name))
            out.append(f.second);
    return out;
}

} // namespace sv
