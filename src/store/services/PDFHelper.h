#pragma once

// Images of PDF pages for landing pages and previews, and images as data URIs. No state; every
// operation may run on any thread.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

namespace sv {

// Bitmap file types, numbered as the stored settings and callers number them.
enum class BitmapFileType { TIFF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4, JPEG2000 = 5 };

class PDFHelper {
public:
    PDFHelper() = delete;

    // The page at `pageIndex` drawn on white paper into an RGBA bitmap (8 bits per sample),
    // scaled with its proportions kept to fit `maxSize` (in points, one pixel per point); each
    // side is cut to a whole number of pixels. A null image when the file is no readable PDF,
    // is locked by a password or has no such page.
    static QImage generatePDFPreviewFrom(const QString& pdfPath, int pageIndex,
                                         const QSizeF& maxSize);

    // "data:image/png;base64,…" for PNG, "data:image/jpeg;base64,…" for every other type, the
    // image encoded in `format` in standard Base64 without line breaks. Nothing when the image
    // is null or cannot be encoded in that type.
    static std::optional<QString> base64EncodedImage(const QImage& image, BitmapFileType format);
};

} // namespace sv
