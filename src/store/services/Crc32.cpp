#include "store/services/Crc32.h"

#include <array>

namespace sv {

static constexpr std::array<quint32, 256> makeTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

static constexpr std::array<quint32, 256> kTable = makeTable();

void Crc32::update(const char* data, qsizetype length) {
    quint32 c = m_state;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < length; ++i)
        c = kTable[(c ^ p[i]) & 0xffu] ^ (c >> 8);
    m_state = c;
}

QByteArray Crc32::bigEndianBytes() const {
    const quint32 v = value();
    QByteArray out(4, '\0');
    out[0] = char(v >> 24);
    out[1] = char(v >> 16);
    out[2] = char(v >> 8);
    out[3] = char(v);
    return out;
}

} // namespace sv
