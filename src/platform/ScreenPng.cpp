#include "platform/ScreenPng.h"

#include "platform/ScreenCaptureTexts.h"

#include <QIODevice>
#include <QImage>
#include <csetjmp>
#include <png.h>

namespace sv {

namespace {

constexpr int kZlibLevel = 2;

struct Sink {
    QIODevice* device = nullptr;
    bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->device->write(reinterpret_cast<const char*>(data), qint64(length)) !=
        qint64(length)) {
        sink->failed = true;
        png_error(png, "write failed");
    }
}

void flushBytes(png_structp) {}

// The encoder proper: only trivially destructible locals, as libpng leaves by longjmp on error.
bool encode(const QImage& image, bool alpha, Sink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, writeBytes, flushBytes);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_level(png, kZlibLevel);
    png_write_info(png, info);
    // Qt's 32-bit formats hold B, G, R, A (or an unused byte) in memory on little-endian
    // machines, A, R, G, B on big-endian ones.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        if (!alpha)
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Status writeScreenPng(const QImage& image, QIODevice& device) {
    if (image.isNull())
        return makeError(kAppErrorDomain, 1, capturetexts::noPicture());
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage pixels = image.format() == format ? image : image.convertToFormat(format);
    Sink sink{&device};
    if (!encode(pixels, alpha, &sink))
        return makeError(kAppErrorDomain, 2,
                         sink.failed ? device.errorString() : capturetexts::encoderFailed());
    return {};
}

} // namespace sv
