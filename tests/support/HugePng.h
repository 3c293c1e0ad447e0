#pragma once

// A PNG file whose header claims a picture of width × height pixels, with no pixel data: readers
// learn its size from the header alone (a decoder that went on would find nothing to decode).

#include <QByteArray>
#include <QtEndian>

namespace sv::test {

inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(pngCrc(body), crc.data());
    return out + body + crc;
}

inline QByteArray hugePngHeader(quint32 width, quint32 height) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", {});
}

// A PNG whose header declares width × height pixels, with one short row of pixel data behind it.
inline QByteArray declaredPng(quint32 width, quint32 height) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;                                                      // bit depth
    ihdr[9] = 2;                                                      // RGB
    const QByteArray pixels = qCompress(QByteArray(64, '\0')).mid(4); // the zlib stream alone
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", pixels) +
           pngChunk("IEND", {});
}

} // namespace sv::test
