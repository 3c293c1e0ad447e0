#include "store/ActivityLogAppender.h"

#include "platform/PropertyList.h"
#include "platform/PropertyListBinaryWriter.h"
#include "store/ActivityLogObjects.h"

#include <QBuffer>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// The layout the log's writer gives an archive of n events whose $objects list ends with the
// root array's class at index S (indices are those of the binary list's objects):
//
//   0 "NSKeyedArchiver"  1 "$archiver"  2 "$null"  3 UID(S)  4 "$class"
//   5 … 4+n  UID(e1) … UID(en), the references to the events' objects
//   5+n the root's NS.objects array  6+n "NS.objects"  7+n the root array
//   8+n …    the events' objects, their classes and texts, each after what it refers to
//   then the root's class, "$objects", the $objects array, $top and its parts, "$version",
//   and the top dictionary last.
//
// With k more events, UID(S') takes index 3, the k new references follow the stored ones, and
// everything from 5+n on moves up by k; the new events' objects and a new end follow.

namespace sv {

namespace {

using plist::detail::ValueKind;

constexpr quint64 kMaxDate = 10'000'000'000'000ULL; // seconds either side of 2001 that read

int widthFor(quint64 value) {
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFULL)
        return 4;
    return 8;
}

[[gnu::always_inline]] inline quint64 readBig(const uchar* at, int width) {
    switch (width) {
    case 1:
        return at[0];
    case 2:
        return quint64(at[0]) << 8 | at[1];
    case 4: {
        quint32 v;
        std::memcpy(&v, at, 4);
        return __builtin_bswap32(v);
    }
    case 8: {
        quint64 v;
        std::memcpy(&v, at, 8);
        return __builtin_bswap64(v);
    }
    default: {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | at[i];
        return value;
    }
    }
}

[[gnu::always_inline]] inline void writeBig(uchar* at, quint64 value, int width) {
    switch (width) {
    case 1:
        at[0] = uchar(value);
        return;
    case 2:
        at[0] = uchar(value >> 8);
        at[1] = uchar(value);
        return;
    case 4: {
        const quint32 v = __builtin_bswap32(quint32(value));
        std::memcpy(at, &v, 4);
        return;
    }
    case 8: {
        const quint64 v = __builtin_bswap64(value);
        std::memcpy(at, &v, 8);
        return;
    }
    default:
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            at[i] = uchar(value & 0xFF);
    }
}

void appendBig(QByteArray& out, quint64 value, int width) {
    char bytes[8] = {};
    writeBig(reinterpret_cast<uchar*>(bytes), value, width);
    out.append(bytes, width);
}

void appendMarker(QByteArray& out, uchar type, quint64 count) {
    if (count < 15) {
        out.append(char(type << 4 | count));
        return;
    }
    out.append(char(type << 4 | 0x0F));
    const int width = widthFor(count);
    out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
    appendBig(out, count, width);
}

QByteArray signedImage(qint64 value) {
    QByteArray out;
    const int width = value < 0 ? 8 : widthFor(quint64(value));
    out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
    appendBig(out, quint64(value), width);
    return out;
}

QByteArray textImage(const QString& text) {
    QByteArray out;
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        appendMarker(out, 0x5, quint64(text.size()));
        out.append(text.toLatin1());
        return out;
    }
    appendMarker(out, 0x6, quint64(text.size()));
    for (const QChar c : text)
        appendBig(out, c.unicode(), 2);
    return out;
}

// The bytes the writer gives a value that it writes once and shares (texts, numbers, data,
// references); nothing for containers and kinds the log does not hold.
std::optional<QByteArray> imageOf(const QVariant& value) {
    QByteArray out;
    switch (plist::detail::valueKind(value)) {
    case ValueKind::String:
        return textImage(plist::detail::writableText(value.toString()));
    case ValueKind::Signed:
        return signedImage(value.toLongLong());
    case ValueKind::Unsigned:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return signedImage(qint64(value.toULongLong()));
    case ValueKind::Real: {
        const double real = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &real, sizeof bits);
        out.append(char(0x23));
        appendBig(out, bits, 8);
        return out;
    }
    case ValueKind::Data: {
        const QByteArray data = value.toByteArray();
        appendMarker(out, 0x4, quint64(data.size()));
        out.append(data);
        return out;
    }
    case ValueKind::Uid: {
        const quint64 uid = plist::uidValue(value);
        const int width = widthFor(uid);
        out.append(char(0x80 | (width - 1)));
        appendBig(out, uid, width);
        return out;
    }
    default:
        return std::nullopt;
    }
}

// The writer's count of a value's nodes, from which it takes the reference size.
quint64 nodesOf(const QVariant& value) {
    switch (plist::detail::valueKind(value)) {
    case ValueKind::Array: {
        quint64 n = 1;
        for (const QVariant& item : value.toList())
            n += nodesOf(item);
        return n;
    }
    case ValueKind::Dict: {
        quint64 n = 1;
        const QVariantMap map = plist::detail::asMap(value);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            n += 1 + nodesOf(it.value());
        return n;
    }
    case ValueKind::None:
        return 0;
    default:
        return 1;
    }
}

// Values written once and shared: whether a stored object is one of those wanted, by its bytes.
// Every stored object that is not a container is asked about, and almost none is wanted: a
// filter on the size and the first bytes turns those away before any hashing.
class Wanted {
public:
    void add(const QByteArray& image) {
        if (m_images.contains(image))
            return;
        m_images.insert(image, m_images.size());
        const quint64 slot =
            slotOf(reinterpret_cast<const uchar*>(image.constData()), quint64(image.size()));
        m_filter[slot >> 6] |= quint64(1) << (slot & 63);
    }
    // The wanted image the stored object of `size` bytes at `at` equals, if any; at least 8
    // bytes can be read at `at` (an object is followed by at least the archive's trailer).
    [[gnu::always_inline]] const QByteArray* find(const uchar* at, quint64 size) const {
        const quint64 slot = slotOfHead(headOf(at, size), size);
        if (!(m_filter[slot >> 6] & (quint64(1) << (slot & 63))))
            return nullptr;
        const auto it = m_images.constFind(
            QByteArray::fromRawData(reinterpret_cast<const char*>(at), qsizetype(size)));
        return it == m_images.constEnd() ? nullptr : &it.key();
    }

private:
    static constexpr int kSlotBits = 14;
    // The first (up to) 8 bytes of an object as a number, from 8 bytes that can be read.
    [[gnu::always_inline]] static quint64 headOf(const uchar* at, quint64 size) {
        const quint64 head = qFromLittleEndian<quint64>(at);
        return size < 8 ? head & ((quint64(1) << (8 * size)) - 1) : head;
    }
    static quint64 slotOf(const uchar* at, quint64 size) {
        uchar bytes[8] = {};
        std::memcpy(bytes, at, size < 8 ? size_t(size) : 8);
        return slotOfHead(headOf(bytes, size), size);
    }
    [[gnu::always_inline]] static quint64 slotOfHead(quint64 head, quint64 size) {
        const quint64 mixed = (head ^ (size * 0x9E3779B97F4A7C15ULL)) * 0xFF51AFD7ED558CCDULL;
        return mixed >> (64 - kSlotBits);
    }
    QHash<QByteArray, qsizetype> m_images;
    std::array<quint64, (1 << kSlotBits) / 64> m_filter{};
};

class Appender {
public:
    Appender(QByteArrayView bytes, const QList<ActivityLogEvent>& events)
        : d(reinterpret_cast<const uchar*>(bytes.data()))
        , m_size(quint64(bytes.size()))
        , m_events(events) {}

    bool run(QIODevice& out) {
        if (m_events.isEmpty() || !readTrailer() || !readLayout() || !readEvents() || !plan())
            return false;
        return write(out);
    }

private:
    struct Object {
        quint64 at = 0;
        uchar marker = 0;
        quint64 header = 1; // bytes before the payload or the references
        quint64 length = 0; // characters, bytes or entries
        quint64 size = 0;   // bytes in all
        uchar type() const { return marker >> 4; }
    };

    // ---- Reading the stored archive -------------------------------------------------------

    bool readTrailer() {
        if (m_size < 8 + 32 || std::memcmp(d, "bplist00", 8) != 0)
            return false;
        const uchar* t = d + m_size - 32;
        m_offsetWidth = t[6];
        m_refWidth = t[7];
        m_count = readBig(t + 8, 8);
        m_top = readBig(t + 16, 8);
        m_table = readBig(t + 24, 8);
        if ((m_offsetWidth != 1 && m_offsetWidth != 2 && m_offsetWidth != 4 &&
             m_offsetWidth != 8) ||
            (m_refWidth != 1 && m_refWidth != 2 && m_refWidth != 4))
            return false;
        if (m_count < 24 || m_top != m_count - 1 || m_table < 8 || m_table > m_size - 32 ||
            m_count > (m_size - 32 - m_table) / quint64(m_offsetWidth))
            return false;
        // The bytes of one unit of each kind with a length: data, ASCII and UTF-16 texts,
        // arrays and dictionaries (a key and a value each).
        m_units[0x4] = 1;
        m_units[0x5] = 1;
        m_units[0x6] = 2;
        m_units[0xA] = quint64(m_refWidth);
        m_units[0xD] = 2 * quint64(m_refWidth);
        return true;
    }

    [[gnu::always_inline]] quint64 offset(quint64 index) const {
        return readBig(d + m_table + index * quint64(m_offsetWidth), m_offsetWidth);
    }

    [[gnu::always_inline]] bool object(quint64 index, Object& o) const {
        return index < m_count && parseAt(offset(index), o);
    }

    [[gnu::always_inline]] bool parseAt(quint64 at, Object& o) const {
        o.at = at;
        if (at < 8 || at >= m_table)
            return false;
        const uchar marker = d[at];
        o.marker = marker;
        o.header = 1;
        o.length = 0;
        const uchar type = marker >> 4;
        const uchar low = marker & 0x0F;
        quint64 payload = 0;
        if (type == 0x8) {
            if (low == 2 || low > 3)
                return false;
            payload = low + 1u;
        } else if (type == 0x1) {
            if (low > 3)
                return false; // booleans, dates and the rest are not in a log
            payload = quint64(1) << low;
        } else if (type == 0x2) {
            if (low != 3)
                return false;
            payload = 8;
        } else {
            // Data, texts, arrays and dictionaries: a length, then units of it.
            const quint64 unit = m_units[type];
            if (unit == 0)
                return false;
            if (low != 0x0F) {
                o.length = low;
            } else {
                if (m_table - at < 2)
                    return false;
                const uchar m = d[at + 1];
                if ((m >> 4) != 0x1 || (m & 0x0F) > 3)
                    return false;
                const int width = 1 << (m & 0x0F);
                if (m_table - at < quint64(2 + width))
                    return false;
                o.length = readBig(d + at + 2, width);
                o.header = 2 + quint64(width);
                if (o.length < 15 || o.length > m_size || widthFor(o.length) != width)
                    return false; // the writer puts short lengths in the marker
            }
            payload = o.length * unit;
        }
        if (payload > m_table - at - o.header)
            return false;
        o.size = o.header + payload;
        return true;
    }

    [[gnu::always_inline]] quint64 ref(const Object& o, quint64 i) const {
        return readBig(d + o.at + o.header + i * quint64(m_refWidth), m_refWidth);
    }

    [[gnu::always_inline]] bool isKind(quint64 index, uchar type, Object& o) const {
        return object(index, o) && o.type() == type;
    }

    [[gnu::always_inline]] std::optional<quint64> uidAt(quint64 index) const {
        Object o;
        if (!isKind(index, 0x8, o))
            return std::nullopt;
        return readBig(d + o.at + 1, int(o.size) - 1);
    }

    // Whether the object is the ASCII text `text`.
    bool isText(quint64 index, QLatin1String text) const {
        Object o;
        return isKind(index, 0x5, o) && o.length == quint64(text.size()) &&
               std::memcmp(d + o.at + o.header, text.data(), size_t(text.size())) == 0;
    }

    // Whether the $objects entry at `item` is the class description the log writes for `name`.
    bool isClass(quint64 item, QLatin1String name) {
        Object o, chain;
        if (!isKind(itemAt(item), 0xD, o) || o.length != 2 ||
            !isText(ref(o, 0), QLatin1String("$classes")) ||
            !isText(ref(o, 1), QLatin1String("$classname")) || !isText(ref(o, 3), name) ||
            !isKind(ref(o, 2), 0xA, chain))
            return false;
        const bool root = name == QLatin1String("NSMutableArray");
        if (chain.length != (root ? 3u : 2u) || !isText(ref(chain, 0), name))
            return false;
        return root ? isText(ref(chain, 1), QLatin1String("NSArray")) &&
                          isText(ref(chain, 2), QLatin1String("NSObject"))
                    : isText(ref(chain, 1), QLatin1String("NSObject"));
    }

    // The object of $objects entry `item`.
    [[gnu::always_inline]] quint64 itemAt(quint64 item) const {
        return item < m_items ? ref(m_objects, item) : ~0ULL;
    }

    bool readLayout() {
        Object top, version, topDict;
        if (!isKind(m_top, 0xD, top) || top.length != 4 || ref(top, 0) != 1 ||
            !isText(1, QLatin1String("$archiver")) ||
            !isText(ref(top, 1), QLatin1String("$objects")) ||
            !isText(ref(top, 2), QLatin1String("$top")) ||
            !isText(ref(top, 3), QLatin1String("$version")) || ref(top, 4) != 0 ||
            !isText(0, QLatin1String("NSKeyedArchiver")) || !isKind(ref(top, 5), 0xA, m_objects) ||
            !isKind(ref(top, 6), 0xD, topDict) || topDict.length != 1 ||
            !isText(ref(topDict, 0), QLatin1String("root")) || uidAt(ref(topDict, 1)) != 1u ||
            !isKind(ref(top, 7), 0x1, version) ||
            readBig(d + version.at + 1, int(version.size) - 1) != 100000)
            return false;
        m_items = m_objects.length;
        if (m_items < 3)
            return false;
        m_rootClass = m_items - 1;
        Object root, list;
        if (itemAt(0) != 2 || !isText(2, QLatin1String("$null")) || !isKind(itemAt(1), 0xD, root) ||
            root.length != 2 || ref(root, 0) != 4 || !isText(4, QLatin1String("$class")) ||
            ref(root, 2) != 3 || uidAt(3) != m_rootClass || !isKind(ref(root, 3), 0xA, list))
            return false;
        m_n = list.length;
        if (itemAt(1) != 7 + m_n || ref(root, 3) != 5 + m_n || ref(root, 1) != 6 + m_n ||
            !isText(6 + m_n, QLatin1String("NS.objects")) ||
            !isClass(m_rootClass, QLatin1String("NSMutableArray")))
            return false;
        for (quint64 i = 0; i < m_n; ++i)
            if (ref(list, i) != 5 + i)
                return false;
        return true;
    }

    // The key of an event's field, by the index of its text (the writer shares the texts).
    enum Field { Class, Date, Id, Message, Type, UploadId, UploadUrl, Fields };
    int fieldOf(quint64 keyIndex) {
        for (int f = 0; f < Fields; ++f)
            if (m_fieldKeys[f] == keyIndex)
                return f;
        static const QLatin1String names[Fields] = {
            QLatin1String("$class"),   QLatin1String("date"), QLatin1String("id"),
            QLatin1String("message"),  QLatin1String("type"), QLatin1String("uploadId"),
            QLatin1String("uploadUrl")};
        for (int f = 0; f < Fields; ++f)
            if (m_fieldKeys[f] == ~0ULL && isText(keyIndex, names[f])) {
                m_fieldKeys[f] = keyIndex;
                return f;
            }
        return -1;
    }

    // The classes of the log's objects, each described once in $objects.
    enum Cls { UuidClass, DateClass, EventClass, Classes };
    static QString classNameOf(Cls c) {
        return c == UuidClass   ? QStringLiteral("NSUUID")
               : c == DateClass ? QStringLiteral("NSDate")
                                : ActivityLogEvent::kClassName;
    }

    // Whether the reference object at `uidIndex` leads to the class description of `c`, which
    // the log adds where it is first used, when the next entry is due.
    bool classAt(Cls c, quint64 uidIndex, quint64& next) {
        if (uidIndex == m_classRefs[c])
            return true; // the writer shares the reference
        const std::optional<quint64> item = uidAt(uidIndex);
        if (!item)
            return false;
        if (m_classItems[c] == ~0ULL) {
            if (*item != next || !isClass(*item, QLatin1String(classNameOf(c).toLatin1())))
                return false;
            m_classItems[c] = *item;
            ++next;
        } else if (*item != m_classItems[c]) {
            return false;
        }
        m_classRefs[c] = uidIndex;
        return true;
    }

    // An identifier or a date: a two-field object of its class holding 16 bytes or a time.
    bool valueObject(quint64 item, Cls c, QLatin1String key, quint64& next) {
        Object o, value;
        if (!isKind(itemAt(item), 0xD, o) || o.length != 2 || ref(o, 0) != 4)
            return false;
        quint64& keyIndex = c == UuidClass ? m_uuidKey : m_timeKey;
        if (ref(o, 1) != keyIndex) {
            if (keyIndex != ~0ULL || !isText(ref(o, 1), key))
                return false;
            keyIndex = ref(o, 1);
        }
        if (!classAt(c, ref(o, 2), next) || item != next++)
            return false;
        if (c == UuidClass)
            return isKind(ref(o, 3), 0x4, value) && value.length == 16;
        if (!isKind(ref(o, 3), 0x2, value))
            return false;
        const quint64 bits = readBig(d + value.at + 1, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        return std::isfinite(seconds) && std::fabs(seconds) <= double(kMaxDate);
    }

    // Checks every stored event as decoding does, and that the $objects entries lie in the
    // order the log writes them; finds the stored classes and the stored texts the new events
    // share.
    bool readEvents() {
        for (const ActivityLogEvent& e : m_events) {
            // The texts as the list keeps them: a message when there is one, the others when
            // given (even empty).
            for (const QString* text : {e.message().isNull() ? nullptr : &e.message(),
                                        e.uploadId() ? &*e.uploadId() : nullptr,
                                        e.uploadUrl() ? &*e.uploadUrl() : nullptr}) {
                if (!text)
                    continue;
                if (text->contains(QChar(0)))
                    return false; // stored texts are cut there: no telling them apart
                const QByteArray image = textImage(*text);
                m_wantedTexts.insert(image, *text);
                m_textSizes |= quint64(1) << (quint64(image.size()) & 63);
            }
        }
        quint64 next = 2;
        for (quint64 i = 0; i < m_n; ++i) {
            // The events' objects come one after the other, each followed by what it adds.
            Object o;
            const std::optional<quint64> item = uidAt(5 + i);
            if (item != next++ || !isKind(itemAt(*item), 0xD, o) || o.length > Fields)
                return false;
            std::array<quint64, Fields> values;
            values.fill(~0ULL);
            int previous = -1;
            for (quint64 i = 0; i < o.length; ++i) {
                const int f = fieldOf(ref(o, i));
                if (f <= previous)
                    return false; // unknown, repeated or out of the writer's order
                previous = f;
                values[size_t(f)] = ref(o, o.length + i);
            }
            if (values[Class] == ~0ULL)
                return false;
            // In the order the log adds what an event refers to.
            for (const Field f : {Id, Date}) {
                if (values[size_t(f)] == ~0ULL)
                    continue;
                const std::optional<quint64> at = uidAt(values[size_t(f)]);
                if (!at ||
                    !valueObject(*at, f == Id ? UuidClass : DateClass,
                                 f == Id ? QLatin1String("NS.uuidbytes") : QLatin1String("NS.time"),
                                 next))
                    return false;
            }
            Object type;
            if (values[Type] != ~0ULL && !isKind(values[Type], 0x1, type))
                return false;
            for (const Field f : {Message, UploadId, UploadUrl}) {
                if (values[size_t(f)] == ~0ULL)
                    continue;
                const std::optional<quint64> at = uidAt(values[size_t(f)]);
                Object text;
                if (!at || *at < 2 || *at > next)
                    return false;
                const bool fresh = *at == next; // a text first used here
                if (fresh)
                    ++next;
                if (!object(itemAt(*at), text) || (text.type() != 0x5 && text.type() != 0x6))
                    return false;
                if (fresh && (m_textSizes & (quint64(1) << (text.size & 63)))) {
                    const auto wanted = m_wantedTexts.constFind(QByteArray::fromRawData(
                        reinterpret_cast<const char*>(d + text.at), qsizetype(text.size)));
                    if (wanted != m_wantedTexts.constEnd() && !m_texts.contains(*wanted))
                        m_texts.insert(*wanted, *at);
                }
            }
            if (!classAt(EventClass, values[Class], next))
                return false;
        }
        if (next != m_rootClass)
            return false;
        for (const Cls c : {UuidClass, DateClass, EventClass})
            if (m_classItems[c] != ~0ULL)
                m_classes.insert(classNameOf(c), m_classItems[c]);
        // The stored objects end where the last entry before the root's class was written.
        m_regionEnd = 8 + m_n;
        for (quint64 item = 2; item < m_rootClass; ++item)
            m_regionEnd = std::max(m_regionEnd, itemAt(item) + 1);
        return itemAt(m_rootClass) >= m_regionEnd && m_regionEnd < m_top;
    }

    // ---- Planning the new objects ---------------------------------------------------------

    void want(const QVariant& value) {
        switch (plist::detail::valueKind(value)) {
        case ValueKind::Array:
            for (const QVariant& item : value.toList())
                want(item);
            return;
        case ValueKind::Dict: {
            const QVariantMap map = plist::detail::asMap(value);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                want(it.value());
                want(it.key());
            }
            return;
        }
        default:
            if (const auto image = imageOf(value))
                m_wanted.add(*image);
        }
    }

    // The nodes of the stored tree, as the writer counted them for its reference size.
    quint64 storedNodes(quint64 index, int depth) const {
        Object o;
        if (depth > 8 || !object(index, o))
            return 0;
        quint64 n = 1;
        if (o.type() == 0xA)
            for (quint64 i = 0; i < o.length; ++i)
                n += storedNodes(ref(o, i), depth + 1);
        if (o.type() == 0xD)
            for (quint64 i = 0; i < o.length; ++i)
                n += 1 + storedNodes(ref(o, o.length + i), depth + 1);
        return n;
    }

    bool plan() {
        ActivityLogObjects objects(m_rootClass, m_classes, m_texts);
        for (const ActivityLogEvent& event : m_events)
            m_newEvents.append(objects.add(event));
        const QVariant rootClass = objects.addRootClass();
        m_newRootClass = plist::uidValue(rootClass);
        m_newItems = objects.objects();
        m_k = quint64(m_events.size());

        // The reference size must stay: it comes from the count of the whole tree.
        quint64 added = m_k;
        for (const QVariant& item : m_newItems)
            added += nodesOf(item);
        added -= nodesOf(m_newItems.last()); // the root's class was there before
        if (m_refWidth == 4) {
            if (m_size > (quint64(1) << 31))
                return false;
        } else if (widthFor(storedNodes(m_top, 0) + added + 1) != m_refWidth) {
            return false;
        }

        m_tailTop = QVariantMap{{QStringLiteral("root"), plist::makeUid(1)}};
        for (const QVariant& item : m_newItems)
            want(item);
        for (const QVariant& v :
             {QVariant(m_tailTop), QVariant(QStringLiteral("$objects")),
              QVariant(QStringLiteral("$top")), QVariant(qint64(100000)),
              QVariant(QStringLiteral("$version")), QVariant(QStringLiteral("$archiver")),
              QVariant(QStringLiteral("NSKeyedArchiver"))})
            want(v);
        return true;
    }

    // ---- Writing ------------------------------------------------------------------------

    // What is written goes out through one buffer of its own, so that no memory as large as the
    // archive is taken.
    class Sink {
    public:
        explicit Sink(QIODevice& out)
            : m_out(out)
            , m_buffer(new uchar[kSize]) {}
        quint64 position() const { return m_flushed + m_used; }
        void put(const void* bytes, quint64 size) {
            if (m_used + size > kSize)
                flush();
            if (size >= kSize) {
                m_ok = m_ok &&
                       m_out.write(static_cast<const char*>(bytes), qint64(size)) == qint64(size);
                m_flushed += size;
                return;
            }
            std::memcpy(m_buffer.get() + m_used, bytes, size);
            m_used += size;
        }
        void put(const QByteArray& bytes) { put(bytes.constData(), quint64(bytes.size())); }
        static constexpr quint64 kSize = 256 * 1024;
        // Room for `size` (less than kSize) bytes in the buffer, counted as written: the caller
        // fills it before anything else is put.
        uchar* claim(quint64 size) {
            if (m_used + size > kSize)
                flush();
            uchar* at = m_buffer.get() + m_used;
            m_used += size;
            return at;
        }
        [[gnu::always_inline]] void putBig(quint64 value, int width) {
            if (m_used + quint64(width) > kSize)
                flush();
            writeBig(m_buffer.get() + m_used, value, width);
            m_used += quint64(width);
        }
        // `count` numbers of `width` bytes, the i-th being `value(i)`, straight into the buffer.
        template <typename Value> void putEach(quint64 count, int width, Value value) {
            quint64 i = 0;
            while (i < count) {
                if (m_used + quint64(width) > kSize)
                    flush();
                const quint64 n = std::min(count - i, (kSize - m_used) / quint64(width));
                uchar* at = m_buffer.get() + m_used;
                const auto fill = [&](auto fixed) {
                    for (quint64 end = i + n; i < end; ++i, at += fixed())
                        writeBig(at, value(i), fixed());
                };
                switch (width) {
                case 1:
                    fill([] { return 1; });
                    break;
                case 2:
                    fill([] { return 2; });
                    break;
                case 4:
                    fill([] { return 4; });
                    break;
                default:
                    fill([] { return 8; });
                    break;
                }
                m_used += n * quint64(width);
            }
        }
        bool flush() {
            m_ok = m_ok && m_out.write(reinterpret_cast<const char*>(m_buffer.get()),
                                       qint64(m_used)) == qint64(m_used);
            m_flushed += m_used;
            m_used = 0;
            return m_ok;
        }

    private:
        QIODevice& m_out;
        std::unique_ptr<uchar[]> m_buffer;
        quint64 m_used = 0;
        quint64 m_flushed = 0;
        bool m_ok = true;
    };

    quint64 moved(quint64 index) const { return index < 5 + m_n ? index : index + m_k; }

    // A stored object kept as it is, where it can be shared by what comes after.
    [[gnu::always_inline]] void keep(quint64 index, const Object& o) {
        if (const QByteArray* image = m_wanted.find(d + o.at, o.size))
            m_seen.insert(*image, moved(index));
    }

    quint64 begin(Sink& out) {
        m_newOffsets.push_back(out.position());
        return m_nextIndex++;
    }

    // The writer's own sharing and order, for the values after the stored ones.
    quint64 add(Sink& out, const QVariant& value) {
        switch (plist::detail::valueKind(value)) {
        case ValueKind::Array: {
            std::vector<quint64> refs;
            for (const QVariant& item : value.toList())
                refs.push_back(add(out, item));
            const quint64 index = begin(out);
            QByteArray marker;
            appendMarker(marker, 0xA, refs.size());
            out.put(marker);
            for (const quint64 r : refs)
                out.putBig(r, m_refWidth);
            return index;
        }
        case ValueKind::Dict: {
            std::vector<quint64> keys, values;
            const QVariantMap map = plist::detail::asMap(value);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                values.push_back(add(out, it.value()));
                keys.push_back(add(out, it.key()));
            }
            const quint64 index = begin(out);
            QByteArray marker;
            appendMarker(marker, 0xD, keys.size());
            out.put(marker);
            for (const quint64 r : keys)
                out.putBig(r, m_refWidth);
            for (const quint64 r : values)
                out.putBig(r, m_refWidth);
            return index;
        }
        default: {
            const std::optional<QByteArray> image = imageOf(value);
            if (!image) {
                m_failed = true;
                return 0;
            }
            const auto known = m_seen.constFind(*image);
            if (known != m_seen.constEnd())
                return *known;
            const quint64 index = begin(out);
            out.put(*image);
            m_seen.insert(*image, index);
            return index;
        }
        }
    }

    // A stored object copied as it is; the stored ones before the events' objects lie one
    // after the other, as the writer put them.
    bool copy(Sink& out, quint64 index) {
        Object o;
        if (!object(index, o) || (index <= 4 + m_n && o.at != m_expected))
            return false;
        m_expected = o.at + o.size;
        keep(index, o);
        out.put(d + o.at, o.size);
        return true;
    }

    // The stored events' objects from `start` to the end of the region, with their references
    // moved; offsets of `OffsetWidth` and references of `RefWidth` bytes (0: as the archive has).
    template <int OffsetWidth, int RefWidth> bool copyRegion(Sink& out, quint64 start) {
        const int ow = OffsetWidth ? OffsetWidth : m_offsetWidth;
        const int rw = RefWidth ? RefWidth : m_refWidth;
        const quint64 firstMoved = 5 + m_n;
        Object o;
        quint64 at = start, run = start;
        const uchar* table = d + m_table;
        for (quint64 index = 8 + m_n; index < m_regionEnd; ++index) {
            if (readBig(table + index * quint64(ow), ow) != at || !parseAt(at, o))
                return false;
            at += o.size;
            const uchar type = o.type();
            if (type != 0xA && type != 0xD) {
                if (type == 0x8 && readBig(d + o.at + 1, int(o.size) - 1) >= m_rootClass)
                    return false;
                keep(index, o);
                continue;
            }
            out.put(d + run, o.at - run);
            run = at;
            if (o.size >= Sink::kSize)
                return false; // no event's object is as large
            uchar* patched = out.claim(o.size);
            std::memcpy(patched, d + o.at, o.size);
            const quint64 refs = type == 0xD ? 2 * o.length : o.length;
            uchar* r = patched + o.header;
            for (quint64 i = 0; i < refs; ++i, r += rw) {
                const quint64 to = readBig(r, rw);
                if (to >= index || to == 3 || to == firstMoved || to == 7 + m_n)
                    return false;
                if (to >= firstMoved)
                    writeBig(r, to + m_k, rw);
            }
        }
        out.put(d + run, at - run);
        return true;
    }

    bool write(QIODevice& device) {
        Sink out(device);
        // 0 … 4+n: the stored ones, with the root's class at 3 (whose size may change).
        out.put("bplist00", 8);
        if (!copy(out, 0) || !copy(out, 1) || !copy(out, 2))
            return false;
        Object o;
        if (!object(3, o) || o.at != m_expected)
            return false;
        m_expected = o.at + o.size;
        if (!object(4, o))
            return false;
        const QByteArray rootClass = *imageOf(plist::makeUid(m_newRootClass));
        out.put(rootClass);
        m_seen.insert(rootClass, 3);
        const qint64 headShift = qint64(out.position()) - qint64(o.at); // from object 4 on
        for (quint64 i = 4; i < 5 + m_n; ++i)
            if (!copy(out, i))
                return false;
        // The new events' references, the root's list and the root.
        m_nextIndex = 5 + m_n;
        for (const QVariant& ref : m_newEvents) {
            const QByteArray image = *imageOf(ref);
            m_seen.insert(image, begin(out));
            out.put(image);
        }
        begin(out);
        QByteArray marker;
        appendMarker(marker, 0xA, m_n + m_k);
        out.put(marker);
        out.putEach(m_n + m_k, m_refWidth, [](quint64 i) { return 5 + i; });
        begin(out);
        if (!copy(out, 6 + m_n))
            return false;
        begin(out);
        out.put("\xD2", 1);
        for (const quint64 r : {quint64(4), 6 + m_n + m_k, quint64(3), 5 + m_n + m_k})
            out.putBig(r, m_refWidth);
        const size_t headNew = m_newOffsets.size();

        // The stored events' objects: references moved, each checked to point back; runs of
        // objects without references are copied at once.
        if (!object(8 + m_n, o))
            return false;
        const quint64 regionStart = o.at;
        const qint64 regionShift = qint64(out.position()) - qint64(regionStart);
        // The widths the writer gives a long log, fixed so that the loop reads them inline.
        const bool copied =
            m_offsetWidth == 4 && m_refWidth == 4   ? copyRegion<4, 4>(out, regionStart)
            : m_offsetWidth == 4 && m_refWidth == 2 ? copyRegion<4, 2>(out, regionStart)
                                                    : copyRegion<0, 0>(out, regionStart);
        if (!copied)
            return false;

        // The new events' objects, the root's class, the $objects list and the top.
        m_nextIndex = m_regionEnd + m_k;
        std::vector<quint64> itemIndices;
        for (const QVariant& item : m_newItems)
            itemIndices.push_back(add(out, item));
        const quint64 objectsList = begin(out);
        marker.clear();
        appendMarker(marker, 0xA, m_rootClass + quint64(m_newItems.size()));
        out.put(marker);
        out.putEach(m_rootClass, m_refWidth, [&](quint64 item) {
            return item == 1 ? 7 + m_n + m_k : moved(ref(m_objects, item));
        });
        for (const quint64 index : itemIndices)
            out.putBig(index, m_refWidth);
        const quint64 objectsKey = add(out, QStringLiteral("$objects"));
        const quint64 topValue = add(out, m_tailTop);
        const quint64 topKey = add(out, QStringLiteral("$top"));
        const quint64 version = add(out, qint64(100000));
        const quint64 versionKey = add(out, QStringLiteral("$version"));
        const quint64 top = begin(out);
        out.put("\xD4", 1);
        for (const quint64 r : {quint64(1), objectsKey, topKey, versionKey, quint64(0), objectsList,
                                topValue, version})
            out.putBig(r, m_refWidth);

        // The offset table and the trailer.
        const quint64 table = out.position();
        const int width = widthFor(table);
        const quint64 count = m_nextIndex;
        if (m_failed ||
            count != 8 + m_n + m_k + (m_regionEnd - 8 - m_n) + (m_newOffsets.size() - headNew))
            return false;
        out.putEach(4, width, [&](quint64 i) { return offset(i); });
        out.putEach(1 + m_n, width,
                    [&](quint64 i) { return quint64(qint64(offset(4 + i)) + headShift); });
        out.putEach(headNew, width, [&](quint64 i) { return m_newOffsets[i]; });
        out.putEach(m_regionEnd - 8 - m_n, width,
                    [&](quint64 i) { return quint64(qint64(offset(8 + m_n + i)) + regionShift); });
        out.putEach(m_newOffsets.size() - headNew, width,
                    [&](quint64 i) { return m_newOffsets[headNew + i]; });
        uchar trailer[32] = {};
        trailer[6] = uchar(width);
        trailer[7] = uchar(m_refWidth);
        writeBig(trailer + 8, count, 8);
        writeBig(trailer + 16, top, 8);
        writeBig(trailer + 24, table, 8);
        out.put(trailer, sizeof trailer);
        return out.flush();
    }

    const uchar* d;
    quint64 m_size;
    const QList<ActivityLogEvent>& m_events;
    int m_offsetWidth = 0;
    int m_refWidth = 0;
    std::array<quint64, 16> m_units{};
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_table = 0;

    Object m_objects; // the $objects array
    quint64 m_items = 0;
    quint64 m_rootClass = 0; // S: the $objects index of the root's class
    quint64 m_n = 0;
    quint64 m_regionEnd = 0;
    std::array<quint64, Fields> m_fieldKeys = [] {
        std::array<quint64, Fields> keys;
        keys.fill(~0ULL);
        return keys;
    }();
    quint64 m_uuidKey = ~0ULL;
    quint64 m_timeKey = ~0ULL;
    std::array<quint64, Classes> m_classItems{~0ULL, ~0ULL, ~0ULL};
    std::array<quint64, Classes> m_classRefs{~0ULL, ~0ULL, ~0ULL};
    QHash<QString, quint64> m_classes;
    QHash<QString, quint64> m_texts;
    QHash<QByteArray, QString> m_wantedTexts;
    quint64 m_textSizes = 0;

    quint64 m_k = 0;
    QVariantList m_newEvents;
    QVariantList m_newItems;
    quint64 m_newRootClass = 0;
    QVariantMap m_tailTop;
    Wanted m_wanted;
    QHash<QByteArray, quint64> m_seen;
    std::vector<quint64> m_newOffsets; // of the objects written new, in order
    quint64 m_nextIndex = 0;
    quint64 m_expected = 8;
    bool m_failed = false;
};

} // namespace

bool ActivityLogAppender::append(QByteArrayView archive, const QList<ActivityLogEvent>& events,
                                 QIODevice& out) {
    return Appender(archive, events).run(out);
}

std::optional<QByteArray> ActivityLogAppender::append(QByteArrayView archive,
                                                      const QList<ActivityLogEvent>& events) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!append(archive, events, buffer))
        return std::nullopt;
    return bytes;
}

} // namespace sv
