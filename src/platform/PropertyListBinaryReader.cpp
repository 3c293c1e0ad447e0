#include "platform/PropertyListBinaryReader.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QVariantMap>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace sv::plist::detail {
namespace {

const QString kUidKey = QStringLiteral("CF$UID");

class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_size(quint64(bytes.size())) {}

    Result<QVariant> run() {
        const quint64 t = m_size - 32;
        m_offsetWidth = m_data[t + 6];
        m_refWidth = m_data[t + 7];
        const quint64 count = number(t + 8, 8);
        const quint64 top = number(t + 16, 8);
        m_table = number(t + 24, 8);
        m_values.resize(count);
        m_done.assign(count, false);
        QVariant root = value(top);
        if (m_error)
            return *m_error;
        return root;
    }

private:
    quint64 number(quint64 at, int width) const {
        quint64 out = 0;
        for (int i = 0; i < width; ++i)
            out = (out << 8) | m_data[at + i];
        return out;
    }

    double real(quint64 at, int width) const {
        if (width == 4) {
            const quint32 bits = quint32(number(at, 4));
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        const quint64 bits = number(at, 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    void fail(const QString& why) {
        if (!m_error)
            m_error =
                makeError(kAppErrorDomain, Damaged, QStringLiteral("The property list is damaged."),
                          {{QStringLiteral("reason"), why}});
    }

    // The count in a marker's low nibble, or in the integer object after it; gives the position
    // of the object's contents.
    quint64 length(quint64 at, quint64& contents) const {
        const uchar low = m_data[at] & 0x0F;
        if (low != 0x0F) {
            contents = at + 1;
            return low;
        }
        const int width = 1 << (m_data[at + 1] & 0x0F);
        contents = at + 2 + quint64(width);
        return number(at + 2, width);
    }

    QVariant value(quint64 index) {
        if (m_done[index])
            return m_values[index];
        QVariant v = convert(number(m_table + index * m_offsetWidth, m_offsetWidth));
        m_done[index] = true;
        m_values[index] = v;
        return v;
    }

    QVariant date(double t) {
        // Beyond 2^31 seconds of 2001 only whole seconds are kept.
        if (!(std::fabs(t) < 2147483647.0))
            t = std::trunc(t);
        const QDateTime d = dateFromReferenceSeconds(t);
        if (!d.isValid()) {
            fail(QStringLiteral("date out of range"));
            return {};
        }
        return d;
    }

    QVariant convert(quint64 at) {
        const uchar marker = m_data[at];
        const uchar low = marker & 0x0F;
        quint64 contents = 0;
        switch (marker >> 4) {
        case 0x0:
            return low == 0x9;
        case 0x1: {
            const int width = 1 << low;
            if (width < 16)
                return qint64(number(at + 1, width)); // eight bytes are signed
            const quint64 v = number(at + 9, 8);
            if (v <= quint64(std::numeric_limits<qint64>::max()))
                return qint64(v);
            return v;
        }
        case 0x2:
            return real(at + 1, 1 << low);
        case 0x3:
            return date(real(at + 1, 8));
        case 0x4: {
            const quint64 n = length(at, contents);
            return QByteArray(reinterpret_cast<const char*>(m_data + contents), qsizetype(n));
        }
        case 0x5: {
            const quint64 n = length(at, contents);
            return QString::fromUtf8(reinterpret_cast<const char*>(m_data + contents),
                                     qsizetype(n));
        }
        case 0x6: {
            const quint64 n = length(at, contents);
            QString text(qsizetype(n), Qt::Uninitialized);
            char16_t* out = reinterpret_cast<char16_t*>(text.data());
            for (quint64 i = 0; i < n; ++i)
                out[i] = char16_t(m_data[contents + 2 * i] << 8 | m_data[contents + 2 * i + 1]);
            return text;
        }
        case 0x8:
            return makeUid(number(at + 1, low + 1));
        case 0xA: {
            const quint64 n = length(at, contents);
            QVariantList list;
            list.reserve(qsizetype(n));
            for (quint64 i = 0; i < n && !m_error; ++i) {
                QVariant item = value(number(contents + i * m_refWidth, m_refWidth));
                if (item.isValid())
                    list.append(std::move(item));
            }
            return list;
        }
        case 0xD:
            return dict(at);
        default:
            fail(QStringLiteral("unknown object kind"));
            return {};
        }
    }

    QVariant dict(quint64 at) {
        quint64 contents = 0;
        const quint64 n = length(at, contents);
        const quint64 values = contents + n * m_refWidth;
        QVariantMap map;
        for (quint64 i = 0; i < n && !m_error; ++i) {
            const QVariant key = value(number(contents + i * m_refWidth, m_refWidth));
            QVariant item = value(number(values + i * m_refWidth, m_refWidth));
            if (item.isValid())
                map.insert(map.cend(), key.toString(), std::move(item));
        }
        // The XML form of a keyed-archive reference, read from a binary list.
        if (map.size() == 1 && n == 1) {
            const QVariant uid = map.value(kUidKey);
            const int type = uid.typeId();
            if (type == QMetaType::LongLong || type == QMetaType::ULongLong)
                return makeUid(uid.toULongLong());
        }
        return map;
    }

    const uchar* m_data;
    quint64 m_size;
    int m_offsetWidth = 1;
    int m_refWidth = 1;
    quint64 m_table = 0;
    std::vector<QVariant> m_values;
    std::vector<bool> m_done;
    std::optional<Error> m_error;
};

} // namespace

Result<QVariant> readBinary(const QByteArray& bytes) {
    return BinaryReader(bytes).run();
}

} // namespace sv::plist::detail
