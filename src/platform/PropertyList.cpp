#include "platform/PropertyList.h"

#include "platform/Log.h"
#include "platform/PropertyListCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace sv::plist {
namespace {

constexpr int kMaxWriteDepth = 512;

struct NodeDeleter {
    void operator()(void* node) const {
        if (node)
            plist_free(node);
    }
};
using NodePtr = std::unique_ptr<void, NodeDeleter>;

Error damaged(const QString& why) {
    return makeError(kAppErrorDomain, Damaged, QStringLiteral("The property list is damaged."),
                     {{QStringLiteral("reason"), why}});
}

// libplist's API takes 32-bit seconds and 64-bit unsigned integers; values beyond those are
// built by its XML parser, which keeps the full range in the node.
plist_t nodeFromXmlElement(const QByteArray& element) {
    const QByteArray document = "<plist version=\"1.0\">" + element + "</plist>";
    plist_t node = nullptr;
    plist_from_xml(document.constData(), static_cast<uint32_t>(document.size()), &node);
    return node;
}

QByteArray nodeXml(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    QByteArray out(xml, xml ? static_cast<qsizetype>(length) : 0);
    if (xml)
        plist_to_xml_free(xml);
    return out;
}

plist_t newUnsigned(quint64 value) {
    if (value <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return plist_new_uint(value);
    plist_t node = nodeFromXmlElement("<integer>" + QByteArray::number(value) + "</integer>");
    return node ? node : plist_new_uint(std::numeric_limits<qint64>::max());
}

plist_t newDate(const QDateTime& date, Format format) {
    double t = referenceSecondsFromDate(date);
    // The XML form holds whole seconds; libplist would round towards 2001, so floor here.
    if (format == Format::Xml)
        t = std::floor(t);
    const double whole = std::floor(t);
    if (whole >= std::numeric_limits<int32_t>::min() + 1.0 &&
        whole <= std::numeric_limits<int32_t>::max() - 1.0) {
        int32_t seconds = static_cast<int32_t>(whole);
        int32_t micros = static_cast<int32_t>(std::lround((t - whole) * 1e6));
        if (micros >= 1000000) {
            ++seconds;
            micros -= 1000000;
        }
        return plist_new_date(seconds, micros);
    }
    // Outside the 32-bit range around 2001: whole seconds through the XML form.
    QDateTime utc = date.toUTC();
    const QDate first(1, 1, 1), last(9999, 12, 31);
    if (utc.date() < first)
        utc = QDateTime(first, QTime(0, 0), Qt::UTC);
    else if (utc.date() > last)
        utc = QDateTime(last, QTime(23, 59, 59), Qt::UTC);
    const QByteArray text = utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
    plist_t node = nodeFromXmlElement("<date>" + text + "</date>");
    return node ? node
                : plist_new_date(whole < 0 ? std::numeric_limits<int32_t>::min() + 1
                                           : std::numeric_limits<int32_t>::max() - 1,
                                 0);
}

plist_t toNode(const QVariant& value, int depth, Format format);

plist_t toDict(const QVariantMap& map, int depth, Format format) {
    plist_t dict = plist_new_dict();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // libplist keeps keys as C strings: a key with a NUL would be read back cut short.
        if (it.key().contains(QChar(0))) {
            SV_LOG_WARNING(
                QStringLiteral("A property-list key holding a NUL character was left out"));
            continue;
        }
        if (plist_t child = toNode(it.value(), depth + 1, format))
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
    }
    return dict;
}

plist_t toArray(const QVariantList& list, int depth, Format format) {
    plist_t array = plist_new_array();
    for (const QVariant& v : list)
        if (plist_t child = toNode(v, depth + 1, format))
            plist_array_append_item(array, child);
    return array;
}

QVariantMap hashToMap(const QVariantHash& hash) {
    QVariantMap map;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

plist_t toNode(const QVariant& value, int depth, Format format) {
    if (depth > kMaxWriteDepth) {
        SV_LOG_WARNING(QStringLiteral("A property-list value nested too deeply was left out"));
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return newUnsigned(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            SV_LOG_WARNING(QStringLiteral("A property-list string was cut at a NUL character"));
        return plist_new_string(text.toUtf8().constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? newDate(date, format) : nullptr;
    }
    case QMetaType::QVariantMap:
        return toDict(value.toMap(), depth, format);
    case QMetaType::QVariantHash:
        return toDict(hashToMap(value.toHash()), depth, format);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return toArray(value.toList(), depth, format);
    default:
        if (isUid(value))
            return plist_new_uid(uidValue(value));
        return nullptr;
    }
}

// From libplist nodes to QVariant. The structural checks bound the depth before this runs.
class Converter {
public:
    Result<QVariant> run(plist_t root) {
        QVariant v = convert(root, 0);
        if (m_error)
            return *m_error;
        return v;
    }

private:
    void fail(const QString& why) {
        if (!m_error)
            m_error = damaged(why);
    }

    QVariant integer(plist_t node) {
        uint64_t raw = 0;
        plist_get_uint_val(node, &raw);
        if (raw <= static_cast<uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(raw);
        // The node does not say whether these 64 bits are signed; its XML form does.
        if (nodeXml(node).contains("<integer>-"))
            return static_cast<qint64>(raw);
        return static_cast<quint64>(raw);
    }

    QVariant date(plist_t node) {
        int32_t seconds = 0, micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        if (seconds > std::numeric_limits<int32_t>::min() &&
            seconds < std::numeric_limits<int32_t>::max()) {
            // libplist truncates towards zero and gives the fraction's magnitude.
            const double t = seconds < 0 ? seconds - micros / 1e6 : seconds + micros / 1e6;
            return dateFromReferenceSeconds(t);
        }
        // Beyond 32-bit seconds: read the XML form, which keeps whole seconds.
        const QByteArray xml = nodeXml(node);
        const qsizetype open = xml.indexOf("<date>");
        const qsizetype close = xml.indexOf("</date>");
        if (open >= 0 && close > open) {
            // libplist writes the year without leading zeros.
            static const QRegularExpression form(
                QStringLiteral("^(-?\\d{1,6})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)Z$"));
            const auto m = form.match(QString::fromLatin1(xml.mid(open + 6, close - open - 6)));
            const QDateTime d(
                QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()),
                Qt::UTC);
            if (m.hasMatch() && d.isValid())
                return d;
        }
        fail(QStringLiteral("date out of range"));
        return {};
    }

    QVariant convert(plist_t node, int depth) {
        if (m_error)
            return {};
        if (depth > 65535) {
            fail(QStringLiteral("nested too deeply"));
            return {};
        }
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return b != 0;
        }
        case PLIST_UINT:
            return integer(node);
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return d;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return text ? QString::fromUtf8(text, static_cast<qsizetype>(length)) : QString();
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* data = plist_get_data_ptr(node, &length);
            return data ? QByteArray(data, static_cast<qsizetype>(length)) : QByteArray();
        }
        case PLIST_DATE:
            return date(node);
        case PLIST_UID: {
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            return makeUid(uid);
        }
        case PLIST_ARRAY: {
            QVariantList list;
            const uint32_t n = plist_array_get_size(node);
            list.reserve(n);
            for (uint32_t i = 0; i < n && !m_error; ++i) {
                QVariant v = convert(plist_array_get_item(node, i), depth + 1);
                if (v.isValid())
                    list.append(std::move(v));
            }
            return list;
        }
        case PLIST_DICT:
            return dict(node, depth);
        default:
            return {};
        }
    }

    QVariant dict(plist_t node, int depth) {
        // The XML form of a keyed-archive reference is a dictionary with the single key CF$UID.
        if (plist_dict_get_size(node) == 1) {
            plist_t uid = plist_dict_get_item(node, "CF$UID");
            if (uid && plist_get_node_type(uid) == PLIST_UINT) {
                uint64_t value = 0;
                plist_get_uint_val(uid, &value);
                return makeUid(value);
            }
        }
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return map;
        for (;;) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iter, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            QVariant v = convert(child, depth + 1);
            if (v.isValid())
                map.insert(QString::fromUtf8(key ? key : ""), std::move(v));
            std::free(key);
            if (m_error)
                break;
        }
        std::free(iter);
        return map;
    }

    std::optional<Error> m_error;
};

} // namespace

bool isUid(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<Uid>();
}

bool isBinary(const QByteArray& bytes) {
    return bytes.startsWith("bplist");
}

QDateTime dateFromReferenceSeconds(double seconds) {
    // About ±300,000 years: far beyond any stored date, well inside QDateTime's range.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return {};
    const qint64 ms = std::llround(seconds * 1000.0) + kReferenceDateOffsetMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

double referenceSecondsFromDate(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateOffsetMs) / 1000.0;
}

QByteArray write(const QVariant& root, Format format) {
    NodePtr node(toNode(root, 0, format));
    if (!node)
        node.reset(plist_new_dict());
    char* out = nullptr;
    uint32_t length = 0;
    QByteArray bytes;
    if (format == Format::Xml) {
        plist_to_xml(node.get(), &out, &length);
        bytes = QByteArray(out, out ? static_cast<qsizetype>(length) : 0);
        if (out)
            plist_to_xml_free(out);
    } else {
        plist_to_bin(node.get(), &out, &length);
        bytes = QByteArray(out, out ? static_cast<qsizetype>(length) : 0);
        if (out)
            plist_to_bin_free(out);
    }
    return bytes;
}

Result<QVariant> read(const QByteArray& bytes, const ReadLimits& limits) {
    if (bytes.isEmpty())
        return makeError(kAppErrorDomain, Empty, QStringLiteral("The property list is empty."));
    if (static_cast<quint64>(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return makeError(kAppErrorDomain, TooLarge,
                         QStringLiteral("The property list is too large to be read."));
    plist_t raw = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (isBinary(bytes)) {
        if (Status s = detail::checkBinary(bytes, limits); !s)
            return s.error();
        plist_from_bin(bytes.constData(), length, &raw);
    } else {
        if (Status s = detail::checkXml(bytes, limits); !s)
            return s.error();
        plist_from_xml(bytes.constData(), length, &raw);
    }
    NodePtr root(raw);
    if (!root)
        return damaged(QStringLiteral("rejected by the parser"));
    return Converter().run(root.get());
}

QVariant normalized(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = value.toULongLong();
        if (u <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(u);
        return u;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? QVariant(d.toUTC()) : QVariant();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap in =
            value.typeId() == QMetaType::QVariantMap ? value.toMap() : hashToMap(value.toHash());
        QVariantMap out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            QVariant v = normalized(it.value());
            if (v.isValid())
                out.insert(it.key(), std::move(v));
        }
        return out;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            QVariant v = normalized(item);
            if (v.isValid())
                out.append(std::move(v));
        }
        return out;
    }
    default:
        return isUid(value) ? value : QVariant();
    }
}

} // namespace sv::plist
