#pragma once

// Perceived brightness (ITU-R BT.601 luma: 0.299 red, 0.587 green, 0.114 blue) of a colour and
// of an area of an image, with components from 0 to 1.

#include <QColor>
#include <QImage>
#include <QRect>

namespace sv {

// 0 for an invalid colour.
double luminance(const QColor& colour);
// The mean luminance of the pixels of `image` inside `pixels` (pixel coordinates, top-left
// origin); pixels outside the image are not counted, and with none counted the mean is 0.
// Alpha is ignored: each pixel's own colour counts.
double averageLuminance(const QImage& image, const QRect& pixels);

} // namespace sv
