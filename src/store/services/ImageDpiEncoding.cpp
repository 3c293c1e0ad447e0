#include "store/services/ImageDpiEncoding.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <cmath>
#include <numeric>

namespace sv {

namespace {

void putBig16(QByteArray& out, quint32 v) {
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void putBig32(QByteArray& out, quint32 v) {
    putBig16(out, v >> 16);
    putBig16(out, v & 0xffff);
}

// A rational of at most four decimals of the resolution.
std::pair<quint32, quint32> rational(double value) {
    if (!std::isfinite(value) || value <= 0)
        return {0, 1};
    const double scaled = std::round(value * 10000.0);
    if (scaled > 4294967295.0)
        return {4294967295u, 10000u};
    quint32 n = static_cast<quint32>(scaled), d = 10000;
    const quint32 g = std::gcd(n, d);
    return {n / std::max<quint32>(g, 1), d / std::max<quint32>(g, 1)};
}

// APP1 "Exif" with IFD0 holding XResolution, YResolution and ResolutionUnit (inches).
QByteArray exifResolutionSegment(double dpi) {
    QByteArray tiff("MM\0*", 4);
    putBig32(tiff, 8);
    const int entries = 3;
    const quint32 dataOffset = 8 + 2 + entries * 12 + 4;
    putBig16(tiff, entries);
    auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        putBig16(tiff, tag);
        putBig16(tiff, type);
        putBig32(tiff, count);
        putBig32(tiff, value);
    };
    entry(0x011A, 5, 1, dataOffset);     // XResolution
    entry(0x011B, 5, 1, dataOffset + 8); // YResolution
    entry(0x0128, 3, 1, 2u << 16);       // ResolutionUnit: inches (a SHORT, left-justified)
    putBig32(tiff, 0);                   // no next IFD
    const auto [n, d] = rational(dpi);
    for (int i = 0; i < 2; ++i) {
        putBig32(tiff, n);
        putBig32(tiff, d);
    }
    QByteArray segment("\xFF\xE1", 2);
    putBig16(segment, static_cast<quint32>(2 + 6 + tiff.size()));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return segment;
}

} // namespace

int jfifDensity(double dpi) {
    if (!std::isfinite(dpi))
        return 1;
    const double rounded = std::round(dpi); // halves away from zero
    if (rounded < 2)
        return 1;
    return rounded > 65535 ? 65535 : static_cast<int>(rounded);
}

QByteArray pngDataWithEmbeddedDPI(QImage image, double dpi) {
    if (image.isNull() || !std::isfinite(dpi))
        return {};
    // Setting the resolution copies the pixels of a shared picture; one handed over (moved in)
    // is changed in place.
    QImage copy = std::move(image);
    const int perMetre = std::max(1, static_cast<int>(std::lround(dpi / 0.0254)));
    copy.setDotsPerMeterX(perMetre);
    copy.setDotsPerMeterY(perMetre);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(copy))
        return {};
    return out;
}

QByteArray jpgDataWithEmbeddedDPI(const QImage& image, double dpi) {
    if (image.isNull() || !std::isfinite(dpi))
        return {};
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32)
                                              : image))
        return {};
    // The encoder's own header is replaced by ours: SOI, APP0 JFIF, APP1 Exif, the rest.
    qsizetype rest = 2;
    if (encoded.size() > 20 && quint8(encoded[2]) == 0xFF && quint8(encoded[3]) == 0xE0) {
        const int length = (quint8(encoded[4]) << 8) | quint8(encoded[5]);
        rest = 4 + length;
    }
    if (encoded.size() < 4 || quint8(encoded[0]) != 0xFF || quint8(encoded[1]) != 0xD8 ||
        rest > encoded.size())
        return {};
    const int density = jfifDensity(dpi);
    QByteArray out("\xFF\xD8\xFF\xE0", 4);
    putBig16(out, 16);
    out.append("JFIF\0", 5);
    out.append(char(1));
    out.append(char(2));
    out.append(char(1)); // dots per inch
    putBig16(out, static_cast<quint32>(density));
    putBig16(out, static_cast<quint32>(density));
    out.append(char(0));
    out.append(char(0));
    out.append(exifResolutionSegment(dpi));
    out.append(encoded.mid(rest));
    return out;
}

bool isJpegExtension(const QString& extension, bool acceptJpeg) {
    return extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
           (acceptJpeg && extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0);
}

QByteArray imageDataWithEmbeddedDPI(const QImage& image, double dpi, bool jpeg) {
    return jpeg ? jpgDataWithEmbeddedDPI(image, dpi) : pngDataWithEmbeddedDPI(image, dpi);
}

double mainScreenDpi() {
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    return screen ? 72.0 * screen->devicePixelRatio() : 72.0;
}

} // namespace sv
