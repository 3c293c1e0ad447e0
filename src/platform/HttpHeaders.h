#pragma once

// An ordered list of HTTP header fields. Names keep the case they were given or received in;
// lookups ignore case. Repeated fields (Set-Cookie, several x-amz-meta-… values) are kept as
// separate entries in their order.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace sv {

class HttpHeaders {
public:
    using Field = QPair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields)
        : m_fields(fields) {}

    // Appends a field, keeping any earlier field of the same name.
    void add(const QByteArray& name, const QByteArray& value);
    // Replaces every field of this name by one field (appended when there was none).
    void set(const QByteArray& name, const QByteArray& value);
    // Removes every field of this name; returns how many were removed.
    int remove(const QByteArray& name);

    bool contains(const QByteArray& name) const;
    // The first field's value; nullopt when absent (an empty value is a present field).
    std::optional<QByteArray> value(const QByteArray& name) const;
    QByteArray valueOr(const QByteArray& name, const QByteArray& fallback = {}) const;
    QList<QByteArray> values(const QByteArray& name) const;

    const QList<Field>& fields() const { return m_fields; }
    qsizetype size() const { return m_fields.size(); }
    bool isEmpty() const { return m_fields.isEmpty(); }
    void clear() { m_fields.clear(); }

private:
    QList<Field> m_fields;
};

} // namespace sv
