#pragma once

// The common reflected CRC-32 (polynomial 0xEDB88320), table-driven one byte at a time.

#include <QByteArray>
#include <QtGlobal>

namespace sv {

class Crc32 {
public:
    void reset() { m_state = 0xFFFFFFFFu; }
    void update(const char* data, qsizetype length);
    // The finished checksum (the complement of the running state).
    quint32 value() const { return ~m_state; }
    // The checksum as four bytes, most significant first, so that its hex form is the usual
    // eight-digit CRC-32 text ("cbf43926" for "123456789").
    QByteArray bigEndianBytes() const;

private:
    quint32 m_state = 0xFFFFFFFFu;
};

} // namespace sv
