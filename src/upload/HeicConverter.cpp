#include "platform/Modules.h"
#include "store/services/AtomicFileWriter.h"
#include "upload/HeifDecoderModule.h"
#include "upload/UploadConversions.h"

#include <QBuffer>
#include <QImage>
#include <cstring>

namespace sv::conversions {

namespace {

Error unreadable(const QString& source, const char* detail) {
    return makeError(kErrorDomain, kUnreadableImage,
                     QStringLiteral("The image \"%1\" could not be read as HEIC: %2")
                         .arg(source, QString::fromUtf8(detail ? detail : "unknown error")),
                     {{QStringLiteral("path"), source}});
}

Error writeFailed(const QString& output, const QString& reason) {
    return makeError(
        kErrorDomain, kWriteFailed,
        QStringLiteral("The converted image could not be saved to \"%1\": %2").arg(output, reason),
        {{QStringLiteral("path"), output}});
}

} // namespace

Status heicToJpeg(const QString& source, const QString& output) {
    // libheif is loaded with the first picture converted.
    const auto* heif = modules::load<HeifDecoderModule>("heif");
    if (!heif)
        return unreadable(source, "the HEIC decoder is not installed");
    Result<QImage> image = heif->decodePrimaryImage(source);
    if (!image)
        return image.error();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "JPEG"))
        return unreadable(source, "the image could not be encoded as JPEG");

    AtomicFileWriter writer(output);
    if (!writer.isOpen() || !writer.write(jpeg.constData(), jpeg.size()) || !writer.commit())
        return writeFailed(output, QString::fromLocal8Bit(std::strerror(writer.error())));
    return {};
}

} // namespace sv::conversions
