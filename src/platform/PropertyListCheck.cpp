#include "platform/PropertyListCheck.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

namespace sv::plist::detail {
namespace {

Error damaged(const QString& why) {
    return makeError(kAppErrorDomain, Damaged, QStringLiteral("The property list is damaged."),
                     {{QStringLiteral("reason"), why}});
}

Error tooDeep() {
    return makeError(kAppErrorDomain, TooDeep,
                     QStringLiteral("The property list is nested too deeply to be read."));
}

Error tooLarge() {
    return makeError(kAppErrorDomain, TooLarge,
                     QStringLiteral("The property list holds too many values to be read."));
}

// The binary format: "bplist00", the objects, a table of object offsets and a 32-byte trailer
// giving the table's entry size, the reference size, the object count, the top object and the
// table's offset. Markers hold the type in the high nibble and a size or count in the low one.
class BinaryChecker {
public:
    BinaryChecker(const QByteArray& bytes, const ReadLimits& limits)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_size(static_cast<quint64>(bytes.size()))
        , m_limits(limits) {}

    Status run() {
        if (Status s = readTrailer(); !s)
            return s;
        m_state.assign(m_count, New);
        m_height.assign(m_count, 0);
        m_nodes.assign(m_count, 0);
        return walk();
    }

private:
    enum State : uchar { New, Active, Done };
    struct Object {
        uchar type = 0;
        quint64 refsAt = 0;   // position of the first reference (containers)
        quint64 refCount = 0; // references: array entries, or keys then values of a dict
        quint64 keyCount = 0; // dicts: the first keyCount references must name strings
        quint64 dataAt = 0;   // strings: first byte and length in characters
        quint64 length = 0;
    };
    struct Frame {
        quint64 index;
        Object object;
        quint64 next = 0;
        int childHeight = 0;
        quint64 childNodes = 0;
    };

    bool readUInt(quint64 at, int width, quint64& out) const {
        if (width < 1 || width > 8 || at > m_size || m_size - at < static_cast<quint64>(width))
            return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out = (out << 8) | m_data[at + i];
        return true;
    }

    Status readTrailer() {
        if (m_size < 8 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            return damaged(QStringLiteral("no binary header or trailer"));
        const quint64 t = m_size - 32;
        m_offsetSize = m_data[t + 6];
        m_refSize = m_data[t + 7];
        quint64 top = 0;
        readUInt(t + 8, 8, m_count);
        readUInt(t + 16, 8, top);
        readUInt(t + 24, 8, m_table);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return damaged(QStringLiteral("bad trailer sizes"));
        if (m_count == 0 || top >= m_count || m_table < 8 || m_table > t)
            return damaged(QStringLiteral("bad trailer"));
        if (m_count > (t - m_table) / static_cast<quint64>(m_offsetSize))
            return damaged(QStringLiteral("offset table outside the file"));
        m_top = top;
        return {};
    }

    // Reads the length in a marker's low nibble, or the integer object that follows it.
    bool readLength(quint64 at, uchar low, quint64& length, quint64& headerSize) const {
        if (low != 0x0F) {
            length = low;
            headerSize = 1;
            return true;
        }
        if (at + 1 >= m_table)
            return false;
        const uchar marker = m_data[at + 1];
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return false;
        const int width = 1 << (marker & 0x0F);
        if (at + 2 + width > m_table || !readUInt(at + 2, width, length))
            return false;
        headerSize = 2 + static_cast<quint64>(width);
        return true;
    }

    bool fits(quint64 at, quint64 headerSize, quint64 count, quint64 unit) const {
        const quint64 start = at + headerSize;
        if (start > m_table || count > m_size)
            return false;
        return count * unit <= m_table - start;
    }

    Status parseObject(quint64 index, Object& out) const {
        quint64 offset = 0;
        if (!readUInt(m_table + index * static_cast<quint64>(m_offsetSize), m_offsetSize, offset))
            return damaged(QStringLiteral("offset table truncated"));
        if (offset < 8 || offset >= m_table)
            return damaged(QStringLiteral("object offset out of range"));
        const uchar marker = m_data[offset];
        const uchar high = marker >> 4;
        const uchar low = marker & 0x0F;
        out = Object{};
        out.type = high;
        quint64 length = 0, header = 0;
        switch (high) {
        case 0x0: // false, true
            if (low == 0x8 || low == 0x9)
                return {};
            break;
        case 0x1: // integer of 1, 2, 4, 8 or 16 bytes
            if (low <= 4 && fits(offset, 1, quint64(1) << low, 1))
                return {};
            break;
        case 0x2: // float or double
            if ((low == 2 || low == 3) && fits(offset, 1, quint64(1) << low, 1))
                return {};
            break;
        case 0x3: // date
            if (low == 3 && fits(offset, 1, 8, 1))
                return {};
            break;
        case 0x4: // data
        case 0x5: // ASCII string
        case 0x6: // UTF-16 string
            if (readLength(offset, low, length, header) &&
                fits(offset, header, length, high == 0x6 ? 2 : 1)) {
                out.dataAt = offset + header;
                out.length = length;
                return {};
            }
            break;
        case 0x8: // UID of 1, 2, 4 or 8 bytes
            if ((low == 0 || low == 1 || low == 3 || low == 7) && fits(offset, 1, low + 1u, 1))
                return {};
            break;
        case 0xA: // array
        case 0xD: // dictionary: keys, then values
            if (!readLength(offset, low, length, header))
                break;
            if (high == 0xD && length > m_size / 2)
                break;
            out.refCount = high == 0xD ? length * 2 : length;
            out.keyCount = high == 0xD ? length : 0;
            out.refsAt = offset + header;
            if (fits(offset, header, out.refCount, static_cast<quint64>(m_refSize)))
                return {};
            break;
        default:
            break;
        }
        return damaged(QStringLiteral("bad object %1").arg(index));
    }

    // libplist stops at a NUL in a key (and asserts on it), so keys must be free of them.
    bool isCleanKey(quint64 index) const {
        Object key;
        if (!parseObject(index, key) || (key.type != 0x5 && key.type != 0x6))
            return false;
        const int unit = key.type == 0x6 ? 2 : 1;
        for (quint64 i = 0; i < key.length; ++i) {
            const quint64 at = key.dataAt + i * unit;
            if (m_data[at] == 0 && (unit == 1 || m_data[at + 1] == 0))
                return false;
        }
        return true;
    }

    static bool isContainer(const Object& o) { return o.type == 0xA || o.type == 0xD; }

    quint64 saturatingAdd(quint64 a, quint64 b) const {
        const quint64 cap = static_cast<quint64>(m_limits.maxNodes) + 1;
        return std::min(cap, a + std::min(cap, b));
    }

    // Depth-first over the reference graph from the top object, without recursion. Each object
    // is checked once; its height and expanded size are kept, so shared objects are not walked
    // again and a reference back into the current path is a cycle.
    Status walk() {
        std::vector<Frame> stack;
        Object top;
        if (Status s = parseObject(m_top, top); !s)
            return s;
        if (!isContainer(top))
            return {};
        m_state[m_top] = Active;
        stack.push_back(Frame{m_top, top});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < f.object.refCount) {
                quint64 ref = 0;
                readUInt(f.object.refsAt + f.next * static_cast<quint64>(m_refSize), m_refSize,
                         ref);
                const bool isKey = f.next < f.object.keyCount;
                ++f.next;
                if (ref >= m_count)
                    return damaged(QStringLiteral("reference out of range"));
                if (isKey && !isCleanKey(ref))
                    return damaged(QStringLiteral("dictionary key is not a plain string"));
                if (m_state[ref] == Active)
                    return damaged(QStringLiteral("reference cycle"));
                if (m_state[ref] == Done) {
                    f.childHeight = std::max(f.childHeight, int(m_height[ref]));
                    f.childNodes = saturatingAdd(f.childNodes, m_nodes[ref]);
                    continue;
                }
                Object child;
                if (Status s = parseObject(ref, child); !s)
                    return s;
                if (!isContainer(child)) {
                    m_state[ref] = Done;
                    m_height[ref] = 1;
                    m_nodes[ref] = 1;
                    f.childHeight = std::max(f.childHeight, 1);
                    f.childNodes = saturatingAdd(f.childNodes, 1);
                    continue;
                }
                if (static_cast<int>(stack.size()) >= m_limits.maxDepth)
                    return tooDeep();
                m_state[ref] = Active;
                stack.push_back(Frame{ref, child});
                continue;
            }
            const int height = f.childHeight + 1;
            const quint64 nodes = saturatingAdd(f.childNodes, 1);
            if (height > m_limits.maxDepth)
                return tooDeep();
            if (nodes > static_cast<quint64>(m_limits.maxNodes))
                return tooLarge();
            m_state[f.index] = Done;
            m_height[f.index] = static_cast<quint16>(height);
            m_nodes[f.index] = nodes;
            stack.pop_back();
            if (!stack.empty()) {
                Frame& parent = stack.back();
                parent.childHeight = std::max(parent.childHeight, height);
                parent.childNodes = saturatingAdd(parent.childNodes, nodes);
            }
        }
        return {};
    }

    const uchar* m_data;
    quint64 m_size;
    ReadLimits m_limits;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_table = 0;
    std::vector<State> m_state;
    std::vector<quint16> m_height;
    std::vector<quint64> m_nodes;
};

qsizetype skipPast(const QByteArray& bytes, qsizetype from, const char* terminator) {
    const qsizetype at = bytes.indexOf(terminator, from);
    return at < 0 ? -1 : at + qsizetype(std::strlen(terminator));
}

} // namespace

Status checkBinary(const QByteArray& bytes, const ReadLimits& limits) {
    if (limits.maxDepth > 65535)
        return tooDeep();
    return BinaryChecker(bytes, limits).run();
}

// Counts element nesting with a plain scan (no recursion, no entity expansion). Comments,
// processing instructions, declarations and CDATA sections are skipped; anything unusual only
// makes the count larger, which errs on the safe side.
Status checkXml(const QByteArray& bytes, const ReadLimits& limits) {
    // XML forbids NUL, and libplist would stop a key at one.
    if (bytes.contains('\0'))
        return damaged(QStringLiteral("NUL byte in XML"));
    int depth = 0;
    qint64 elements = 0;
    qsizetype i = bytes.indexOf('<');
    while (i >= 0 && i < bytes.size()) {
        const QByteArray rest = QByteArray::fromRawData(bytes.constData() + i,
                                                        std::min<qsizetype>(9, bytes.size() - i));
        qsizetype next = -1;
        if (rest.startsWith("<!--")) {
            next = skipPast(bytes, i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            next = skipPast(bytes, i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            next = skipPast(bytes, i + 2, "?>");
        } else if (rest.startsWith("<!")) {
            next = skipPast(bytes, i + 2, ">");
        } else {
            const qsizetype close = bytes.indexOf('>', i + 1);
            if (close < 0)
                return damaged(QStringLiteral("unterminated tag"));
            if (rest.startsWith("</")) {
                depth = std::max(0, depth - 1);
            } else if (bytes.at(close - 1) != '/') {
                // One level more than the values for the <plist> element itself.
                if (++depth > limits.maxDepth + 1)
                    return tooDeep();
            }
            if (++elements > limits.maxNodes)
                return tooLarge();
            next = close + 1;
        }
        if (next < 0)
            return damaged(QStringLiteral("unterminated markup"));
        i = bytes.indexOf('<', next);
    }
    return {};
}

} // namespace sv::plist::detail
