#include "platform/PropertyList.h"

#include "platform/PropertyListBinaryReader.h"
#include "platform/PropertyListBinaryWriter.h"
#include "platform/PropertyListCheck.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace sv::plist {
namespace {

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

// The XML form holds whole seconds; libplist would round towards 2001, so floor here.
plist_t newDate(const QDateTime& date) {
    const double whole = std::floor(referenceSecondsFromDate(date));
    if (whole >= std::numeric_limits<int32_t>::min() + 1.0 &&
        whole <= std::numeric_limits<int32_t>::max() - 1.0)
        return plist_new_date(static_cast<int32_t>(whole), 0);
    // Outside the 32-bit range around 2001: whole seconds through the XML form.
    const QByteArray text =
        detail::writableDate(date).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
    plist_t node = nodeFromXmlElement("<date>" + text + "</date>");
    return node ? node
                : plist_new_date(whole < 0 ? std::numeric_limits<int32_t>::min() + 1
                                           : std::numeric_limits<int32_t>::max() - 1,
                                 0);
}

// The XML form goes through libplist's writer (binary lists have their own writer).
plist_t toNode(const QVariant& value, int depth) {
    using detail::ValueKind;
    if (!detail::writableDepth(depth))
        return nullptr;
    switch (detail::valueKind(value)) {
    case ValueKind::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case ValueKind::Signed:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case ValueKind::Unsigned:
        return newUnsigned(value.toULongLong());
    case ValueKind::Real:
        return plist_new_real(value.toDouble());
    case ValueKind::String:
        return plist_new_string(detail::writableText(value.toString()).toUtf8().constData());
    case ValueKind::Data: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
    }
    case ValueKind::Date: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? newDate(date) : nullptr;
    }
    case ValueKind::Dict: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = detail::asMap(value);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!detail::writableKey(it.key()))
                continue;
            if (plist_t child = toNode(it.value(), depth + 1))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    case ValueKind::Array: {
        plist_t array = plist_new_array();
        const QVariantList items = value.toList();
        for (const QVariant& v : items)
            if (plist_t child = toNode(v, depth + 1))
                plist_array_append_item(array, child);
        return array;
    }
    case ValueKind::Uid:
        return plist_new_uid(uidValue(value));
    case ValueKind::None:
        break;
    }
    return nullptr;
}

// From libplist nodes (of an XML list) to QVariant. The structural checks bound the depth
// before this runs.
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
        case PLIST_ARRAY:
            return array(node, depth);
        case PLIST_DICT:
            return dict(node, depth);
        default:
            return {};
        }
    }

    // Walked with the iterator: libplist's item-by-index lookup counts from the first item
    // of a parsed list each time.
    QVariant array(plist_t node, int depth) {
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        if (!iter)
            return list;
        while (!m_error) {
            plist_t child = nullptr;
            plist_array_next_item(node, iter, &child);
            if (!child)
                break;
            QVariant v = convert(child, depth + 1);
            if (v.isValid())
                list.append(std::move(v));
        }
        std::free(iter);
        return list;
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
    if (format == Format::Binary)
        return detail::writeBinary(root);
    NodePtr node(toNode(root, 0));
    if (!node)
        node.reset(plist_new_dict());
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &out, &length);
    QByteArray bytes(out, out ? static_cast<qsizetype>(length) : 0);
    if (out)
        plist_to_xml_free(out);
    return bytes;
}

Result<QVariant> read(const QByteArray& bytes, const ReadLimits& limits) {
    if (bytes.isEmpty())
        return makeError(kAppErrorDomain, Empty, QStringLiteral("The property list is empty."));
    if (static_cast<quint64>(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return makeError(kAppErrorDomain, TooLarge,
                         QStringLiteral("The property list is too large to be read."));
    if (isBinary(bytes)) {
        if (Status s = detail::checkBinary(bytes, limits); !s)
            return s.error();
        return detail::readBinary(bytes);
    }
    if (Status s = detail::checkXml(bytes, limits); !s)
        return s.error();
    plist_t raw = nullptr;
    plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &raw);
    NodePtr root(raw);
    if (!root)
        return damaged(QStringLiteral("rejected by the parser"));
    return Converter().run(root.get());
}

QVariant normalized(const QVariant& value) {
    using detail::ValueKind;
    switch (detail::valueKind(value)) {
    case ValueKind::Bool:
        return value.toBool();
    case ValueKind::Signed:
        return value.toLongLong();
    case ValueKind::Unsigned: {
        const quint64 u = value.toULongLong();
        if (u <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(u);
        return u;
    }
    case ValueKind::Real:
        return value.toDouble();
    case ValueKind::String:
    case ValueKind::Data:
    case ValueKind::Uid:
        return value;
    case ValueKind::Date: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? QVariant(d.toUTC()) : QVariant();
    }
    case ValueKind::Dict: {
        const QVariantMap in = detail::asMap(value);
        QVariantMap out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            QVariant v = normalized(it.value());
            if (v.isValid())
                out.insert(it.key(), std::move(v));
        }
        return out;
    }
    case ValueKind::Array: {
        QVariantList out;
        const QVariantList items = value.toList();
        for (const QVariant& item : items) {
            QVariant v = normalized(item);
            if (v.isValid())
                out.append(std::move(v));
        }
        return out;
    }
    case ValueKind::None:
        break;
    }
    return {};
}

} // namespace sv::plist
