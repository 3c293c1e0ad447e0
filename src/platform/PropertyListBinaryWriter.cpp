#include "platform/PropertyListBinaryWriter.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace sv::plist::detail {
namespace {

constexpr int kMaxWriteDepth = 512;

int widthFor(quint64 value) {
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFULL)
        return 4;
    return 8;
}

void appendBigEndian(QByteArray& out, quint64 value, int width) {
    char bytes[8] = {};
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    out.append(bytes, width);
}

quint64 bitsOf(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Seconds since 2001 as stored: milliseconds within 2^31 seconds of 2001, whole seconds (and
// years 1 to 9999) beyond, as the reader gives them back.
double dateSeconds(const QDateTime& date) {
    const double t = referenceSecondsFromDate(date);
    const double whole = std::floor(t);
    if (whole >= std::numeric_limits<int32_t>::min() + 1.0 &&
        whole <= std::numeric_limits<int32_t>::max() - 1.0)
        return t;
    return std::floor(referenceSecondsFromDate(writableDate(date)));
}

// The objects written so far, by value, for sharing. Small lists (an archived dictionary holds a
// few dozen values) are searched in a vector, which costs no allocation per entry; a hash takes
// over once the list grows.
template <typename Key> class Seen {
public:
    const quint64* find(const Key& key) const {
        if (!m_hash.isEmpty()) {
            const auto it = m_hash.constFind(key);
            return it == m_hash.constEnd() ? nullptr : &*it;
        }
        for (const auto& [k, index] : m_small)
            if (k == key)
                return &index;
        return nullptr;
    }
    void insert(const Key& key, quint64 index) {
        if (m_hash.isEmpty() && m_small.size() < kSmall) {
            m_small.emplace_back(key, index);
            return;
        }
        if (m_hash.isEmpty()) {
            m_hash.reserve(qsizetype(kSmall) * 4);
            for (const auto& [k, i] : m_small)
                m_hash.insert(k, i);
            m_small.clear();
        }
        m_hash.insert(key, index);
    }

private:
    static constexpr size_t kSmall = 48;
    std::vector<std::pair<Key, quint64>> m_small;
    QHash<Key, quint64> m_hash;
};

// Objects are numbered as they are finished, children before their container, so each one is
// written out at once; the reference width comes from a count made beforehand.
class BinaryWriter {
public:
    QByteArray run(const QVariant& root) {
        m_refWidth = widthFor(count(root, 0) + 1);
        m_out = QByteArrayLiteral("bplist00");
        std::optional<quint64> top = add(root, 0);
        if (!top)
            top = add(QVariantMap(), 0);
        const quint64 table = quint64(m_out.size());
        const int offsetWidth = widthFor(table);
        m_out.reserve(m_out.size() + qsizetype(m_offsets.size()) * offsetWidth + 32);
        for (const quint64 offset : m_offsets)
            appendBigEndian(m_out, offset, offsetWidth);
        m_out.append(6, '\0');
        m_out.append(char(offsetWidth));
        m_out.append(char(m_refWidth));
        appendBigEndian(m_out, m_offsets.size(), 8);
        appendBigEndian(m_out, *top, 8);
        appendBigEndian(m_out, table, 8);
        return m_out;
    }

private:
    // An upper bound on the number of objects (sharing only makes it smaller).
    static quint64 count(const QVariant& value, int depth) {
        if (depth > kMaxWriteDepth)
            return 0;
        switch (valueKind(value)) {
        case ValueKind::Array: {
            quint64 n = 1;
            const QVariantList items = value.toList();
            for (const QVariant& item : items)
                n += count(item, depth + 1);
            return n;
        }
        case ValueKind::Dict: {
            quint64 n = 1;
            const QVariantMap map = asMap(value);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                n += 1 + count(it.value(), depth + 1);
            return n;
        }
        case ValueKind::None:
            return 0;
        default:
            return 1;
        }
    }

    quint64 begin() {
        m_offsets.push_back(quint64(m_out.size()));
        return m_offsets.size() - 1;
    }

    // A marker with its count: in the low nibble, or after it as an integer object.
    void appendMarker(uchar type, quint64 count) {
        if (count < 15) {
            m_out.append(char(type << 4 | count));
            return;
        }
        m_out.append(char(type << 4 | 0x0F));
        const int width = widthFor(count);
        m_out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        appendBigEndian(m_out, count, width);
    }

    template <typename Key, typename Write>
    quint64 shared(Seen<Key>& seen, const Key& key, Write write) {
        if (const quint64* known = seen.find(key))
            return *known;
        const quint64 index = begin();
        write();
        seen.insert(key, index);
        return index;
    }

    quint64 addString(const QString& text) {
        return shared(m_strings, text, [&] {
            bool ascii = true;
            for (const QChar c : text)
                if (c.unicode() >= 0x80) {
                    ascii = false;
                    break;
                }
            if (ascii) {
                appendMarker(0x5, quint64(text.size()));
                m_out.append(text.toLatin1());
                return;
            }
            appendMarker(0x6, quint64(text.size()));
            for (const QChar c : text)
                appendBigEndian(m_out, c.unicode(), 2);
        });
    }

    quint64 addSigned(qint64 value) {
        return shared(m_signed, value, [&] {
            const int width = value < 0 ? 8 : widthFor(quint64(value));
            m_out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
            appendBigEndian(m_out, quint64(value), width);
        });
    }

    quint64 addUnsigned(quint64 value) {
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            return addSigned(qint64(value));
        // Above the signed range: a 16-byte integer, as the other writers do.
        return shared(m_unsigned, value, [&] {
            m_out.append(char(0x14));
            appendBigEndian(m_out, 0, 8);
            appendBigEndian(m_out, value, 8);
        });
    }

    quint64 addDouble(uchar marker, double value, Seen<quint64>& seen) {
        return shared(seen, bitsOf(value), [&] {
            m_out.append(char(marker));
            appendBigEndian(m_out, bitsOf(value), 8);
        });
    }

    std::optional<quint64> add(const QVariant& value, int depth) {
        if (!writableDepth(depth))
            return std::nullopt;
        switch (valueKind(value)) {
        case ValueKind::Bool: {
            const bool b = value.toBool();
            if (!m_bool[b]) {
                m_bool[b] = begin();
                m_out.append(char(b ? 0x09 : 0x08));
            }
            return m_bool[b];
        }
        case ValueKind::Signed:
            return addSigned(value.toLongLong());
        case ValueKind::Unsigned:
            return addUnsigned(value.toULongLong());
        case ValueKind::Real:
            return addDouble(0x23, value.toDouble(), m_reals);
        case ValueKind::String:
            return addString(writableText(value.toString()));
        case ValueKind::Data: {
            const QByteArray data = value.toByteArray();
            return shared(m_data, data, [&] {
                appendMarker(0x4, quint64(data.size()));
                m_out.append(data);
            });
        }
        case ValueKind::Date: {
            const QDateTime date = value.toDateTime();
            if (!date.isValid())
                return std::nullopt;
            return addDouble(0x33, dateSeconds(date), m_dates);
        }
        case ValueKind::Uid: {
            const quint64 uid = uidValue(value);
            return shared(m_uids, uid, [&] {
                const int width = widthFor(uid);
                m_out.append(char(0x80 | (width - 1)));
                appendBigEndian(m_out, uid, width);
            });
        }
        case ValueKind::Array: {
            std::vector<quint64> refs;
            const QVariantList list = value.toList();
            refs.reserve(size_t(list.size()));
            for (const QVariant& item : list)
                if (const auto ref = add(item, depth + 1))
                    refs.push_back(*ref);
            const quint64 index = begin();
            appendMarker(0xA, refs.size());
            appendRefs(refs);
            return index;
        }
        case ValueKind::Dict: {
            std::vector<quint64> keys, values;
            const QVariantMap map = asMap(value);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                if (!writableKey(it.key()))
                    continue;
                if (const auto ref = add(it.value(), depth + 1)) {
                    values.push_back(*ref);
                    keys.push_back(addString(it.key()));
                }
            }
            const quint64 index = begin();
            appendMarker(0xD, keys.size());
            appendRefs(keys);
            appendRefs(values);
            return index;
        }
        case ValueKind::None:
            break;
        }
        return std::nullopt;
    }

    void appendRefs(const std::vector<quint64>& refs) {
        for (const quint64 ref : refs)
            appendBigEndian(m_out, ref, m_refWidth);
    }

    QByteArray m_out;
    std::vector<quint64> m_offsets;
    int m_refWidth = 1;
    std::optional<quint64> m_bool[2];
    Seen<QString> m_strings;
    Seen<qint64> m_signed;
    Seen<quint64> m_unsigned;
    Seen<quint64> m_reals;
    Seen<quint64> m_dates;
    Seen<quint64> m_uids;
    Seen<QByteArray> m_data;
};

} // namespace

ValueKind valueKind(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ValueKind::Bool;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return ValueKind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return ValueKind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Real;
    case QMetaType::QString:
        return ValueKind::String;
    case QMetaType::QByteArray:
        return ValueKind::Data;
    case QMetaType::QDateTime:
        return ValueKind::Date;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return ValueKind::Dict;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::Array;
    default:
        return isUid(value) ? ValueKind::Uid : ValueKind::None;
    }
}

QVariantMap asMap(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    const QVariantHash hash = value.toHash();
    QVariantMap map;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

bool writableDepth(int depth) {
    if (depth <= kMaxWriteDepth)
        return true;
    SV_LOG_WARNING(QStringLiteral("A property-list value nested too deeply was left out"));
    return false;
}

bool writableKey(const QString& key) {
    if (!key.contains(QChar(0)))
        return true;
    SV_LOG_WARNING(QStringLiteral("A property-list key holding a NUL character was left out"));
    return false;
}

QString writableText(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul < 0)
        return text;
    SV_LOG_WARNING(QStringLiteral("A property-list string was cut at a NUL character"));
    return text.left(nul);
}

QDateTime writableDate(const QDateTime& date) {
    const QDateTime utc = date.toUTC();
    const QDate first(1, 1, 1), last(9999, 12, 31);
    if (utc.date() < first)
        return QDateTime(first, QTime(0, 0), Qt::UTC);
    if (utc.date() > last)
        return QDateTime(last, QTime(23, 59, 59), Qt::UTC);
    return utc;
}

QByteArray writeBinary(const QVariant& root) {
    return BinaryWriter().run(root);
}

} // namespace sv::plist::detail
