#include "store/services/ImageResizer.h"

#include "store/services/ImageScaling.h"

#include <QBuffer>
#include <cmath>

namespace sv {

std::optional<QByteArray> ImageResizer::resizeImageWithImage(const QImage& image,
                                                             const QSizeF& maxSize) {
    if (image.isNull())
        return std::nullopt;
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const double width = image.width() / ratio;
    const double height = image.height() / ratio;
    const float scale =
        width > height ? float(maxSize.width() / width) : float(maxSize.height() / height);
    const QSizeF fitted(std::trunc(width * scale), std::trunc(height * scale));
    const QImage resized = resizeToSize(image, fitted);
    if (resized.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!resized.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace sv
