#include "store/services/PDFHelper.h"

#include "platform/Modules.h"
#include "store/services/PdfRendererModule.h"

#include <QBuffer>
#include <QImageWriter>

namespace sv {

namespace {

const char* writerFormat(BitmapFileType type) {
    switch (type) {
    case BitmapFileType::TIFF:
        return "tiff";
    case BitmapFileType::BMP:
        return "bmp";
    case BitmapFileType::GIF:
        return "gif";
    case BitmapFileType::JPEG:
        return "jpeg";
    case BitmapFileType::PNG:
        return "png";
    case BitmapFileType::JPEG2000:
        return "jp2";
    }
    return "jpeg";
}

} // namespace

QImage PDFHelper::generatePDFPreviewFrom(const QString& pdfPath, int pageIndex,
                                         const QSizeF& maxSize) {
    // Poppler is loaded with the first page drawn.
    const auto* pdf = modules::load<PdfRendererModule>("pdf");
    return pdf ? pdf->renderPage(pdfPath, pageIndex, maxSize) : QImage();
}

std::optional<QString> PDFHelper::base64EncodedImage(const QImage& image, BitmapFileType format) {
    if (image.isNull())
        return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(format));
    if (!writer.write(image) || encoded.isEmpty())
        return std::nullopt;
    const QString mediaType =
        format == BitmapFileType::PNG ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    return QStringLiteral("data:") + mediaType + QStringLiteral(";base64,") +
           QString::fromLatin1(encoded.toBase64());
}

} // namespace sv
