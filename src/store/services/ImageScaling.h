#pragma once

// Resized copies of an image. Sizes are in points: an image's point size is its pixel size
// divided by its device-pixel ratio, and each result has one pixel per point. A target or fitted
// size that is zero, negative or not finite gives no image (a null QImage). Stateless and safe on
// any thread.

#include <QImage>
#include <QSizeF>
#include <QString>

namespace sv {

// Exactly `size` cut to whole pixels, the source stretched over it (proportions not kept),
// smoothly interpolated, alpha copied. Format and resolution are accepted and not used.
QImage resizeToSize(const QImage& image, const QSizeF& size, const QString& format = {},
                    double dpi = 0);
// The image encoded as JPEG with the compression factor (0 … 1, clamped) and decoded again;
// a null image when the factor is not a number or a step fails.
QImage imageCompressedByFactor(const QImage& image, float factor);
// A transparent image of the target size with the source fitted into it, proportions kept and
// centred along the axis with room to spare. An invalid (null) source is answered as it is.
QImage imageByScalingProportionallyToSize(const QImage& image, const QSizeF& size);

} // namespace sv
