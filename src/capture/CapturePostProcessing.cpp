#include "capture/CapturePostProcessing.h"

#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/ImageDpiEncoding.h"
#include "store/services/ImageScaling.h"
#include "store/services/WatermarkHelper.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace sv {

CaptureProcessing CaptureProcessing::fromSettings(double scale) {
    CaptureProcessing p;
    p.scale = scale > 0 ? scale : 1;
    p.downscale = SecureDefaults::standard().boolForKey(QStringLiteral("screenshot_downscale"));
    p.keepAsIs = UserDefaults::standard().boolForKey(QStringLiteral("debug_keepScreenshotAsIs"));
    return p;
}

namespace postprocessing {

namespace {

QImage load(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the image could not be encoded");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool isJpeg(const QString& path) {
    return isJpegExtension(QFileInfo(path).suffix(), false);
}

QString points(const QImage& image, double scale) {
    return QStringLiteral("%1x%2").arg(QString::number(image.width() / scale, 'f', 6),
                                       QString::number(image.height() / scale, 'f', 6));
}

// The halving (or the kept image) of a high-density capture.
QImage resizedForScreen(const QImage& image, const CaptureProcessing& p, bool pixelsInLog) {
    const QString from = pixelsInLog
                             ? QStringLiteral("%1x%2").arg(image.width()).arg(image.height())
                             : points(image, p.scale);
    if (p.keepAsIs) {
        SV_LOG_INFO(QStringLiteral("Keeping screenshot from screen with screenScale: %1 from %2")
                        .arg(QString::number(p.scale, 'f', 6), from));
        return image;
    }
    const QSizeF size(double(image.width() / p.divisor()), double(image.height() / p.divisor()));
    SV_LOG_INFO(
        QStringLiteral(
            "Downscaling screenshot from screen with screenScale: %1 from %2 to size: %3x%4")
            .arg(QString::number(p.scale, 'f', 6), from, QString::number(size.width(), 'f', 6),
                 QString::number(size.height(), 'f', 6)));
    if (p.divisor() == 1)
        return image;
    return resizeToSize(image, size, QString(), p.downscale ? 72 : 144);
}

} // namespace

bool processUploadCapture(const QString& path, const CaptureProcessing& p) {
    QString error;
    if (p.scale >= 2) {
        QImage image = load(path);
        if (image.isNull()) {
            SV_LOG_ERROR(QStringLiteral(
                             "error while writing temporary screenshot file after downscaling: %1")
                             .arg(QStringLiteral("the capture cannot be read")));
            return false;
        }
        image = WatermarkHelper::addWatermarkTo(image, p.scale);
        image = resizedForScreen(image, p, false);
        if (!writeAtomically(path, imageDataWithEmbeddedDPI(image, p.encodingDpi(), isJpeg(path)),
                             &error)) {
            SV_LOG_ERROR(QStringLiteral(
                             "error while writing temporary screenshot file after downscaling: %1")
                             .arg(error));
            return false;
        }
        return true;
    }
    if (!WatermarkHelper::watermarkEnabled())
        return true; // the file stays exactly as the tool wrote it
    QImage image = load(path);
    if (image.isNull())
        return true;
    image = WatermarkHelper::addWatermarkTo(image, p.scale);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, isJpeg(path) ? "jpeg" : "png");
    if (isJpeg(path))
        writer.setQuality(80);
    if (!writer.write(image))
        bytes.clear();
    if (!writeAtomically(path, bytes, &error))
        SV_LOG_ERROR(
            QStringLiteral("error while writing temporary screenshot file with watermark: %1")
                .arg(error));
    return true;
}

QImage processAnnotateCapture(const QString& path, const CaptureProcessing& p) {
    QImage image = load(path);
    if (image.isNull())
        return image;
    image = WatermarkHelper::addWatermarkTo(image, p.scale);
    if (p.scale >= 2)
        image = resizedForScreen(image, p, true);
    SV_LOG_INFO(QStringLiteral("saving temporary screenshot file: %1").arg(path));
    QString error;
    if (!writeAtomically(path, imageDataWithEmbeddedDPI(image, p.encodingDpi(), isJpeg(path)),
                         &error))
        SV_LOG_ERROR(
            QStringLiteral("error while writing temporary screenshot file: %1").arg(error));
    SV_LOG_INFO(QStringLiteral("opening Screenshot Editor for captured screenshot"));
    return image;
}

} // namespace postprocessing
} // namespace sv
