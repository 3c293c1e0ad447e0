#pragma once

// The table of the QR-code module (libsv_qr.so, on ZXing-C++): a start that reads no code loads
// no barcode library.

#include <QImage>
#include <QStringList>

namespace sv {

struct QrDecoderModule {
    // The texts of the QR codes in the picture, in the order the decoder found them.
    QStringList (*decode)(const QImage& image);
};

} // namespace sv
