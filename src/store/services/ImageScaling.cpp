#include "store/services/ImageScaling.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// Larger sides would overflow int arithmetic; an image that cannot be allocated comes out null.
constexpr double kLargestSide = 1 << 20;

// The whole-pixel size of a target in points; empty when it is not usable.
QSize wholePixels(const QSizeF& size) {
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1 ||
        size.height() < 1 || size.width() > kLargestSide || size.height() > kLargestSide)
        return {};
    return QSize(int(size.width()), int(size.height()));
}

QSizeF pointSize(const QImage& image) {
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.width() / ratio, image.height() / ratio);
}

} // namespace

QImage resizeToSize(const QImage& image, const QSizeF& size, const QString& format, double dpi) {
    const QSize pixels = wholePixels(size);
    if (image.isNull() || pixels.isEmpty())
        return {};
    QImage resized = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                         .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resized.setDevicePixelRatio(1);
    return resized;
}

QImage imageCompressedByFactor(const QImage& image, float factor) {
    if (image.isNull() || std::isnan(factor))
        return {};
    const int quality = int(std::lround(std::clamp(factor, 0.0f, 1.0f) * 100));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return QImage::fromData(jpeg, "JPEG");
}

QImage imageByScalingProportionallyToSize(const QImage& image, const QSizeF& size) {
    if (image.isNull())
        return image;
    const QSize pixels = wholePixels(size);
    if (pixels.isEmpty())
        return {};
    const QSizeF source = pointSize(image);
    QRectF target(QPointF(0, 0), size);
    if (source != size) {
        const double scale =
            std::min(size.width() / source.width(), size.height() / source.height());
        const QSizeF scaled = source * scale;
        target = QRectF(
            QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
            scaled);
    }
    QImage fitted(pixels, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    // Scaled in one smooth step first, so that a large reduction averages instead of skipping.
    const QSize drawn(std::max(1, int(std::lround(target.width()))),
                      std::max(1, int(std::lround(target.height()))));
    const QImage scaledSource =
        image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, scaledSource, QRectF(scaledSource.rect()));
    }
    return fitted;
}

} // namespace sv
