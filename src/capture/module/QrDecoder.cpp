// The QR-code module: codes read with ZXing-C++ from a grey copy of the picture, trying harder
// and rotated, QR codes only.
#include "capture/QrDecoderModule.h"
#include "platform/ModuleHost.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace sv {

namespace {

QStringList decode(const QImage& image) {
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    return texts;
}

const QrDecoderModule kTable{&decode};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
