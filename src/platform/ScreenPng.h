#pragma once

// PNG files of screen pictures, written faster than Qt's writer does. Qt lets libpng try all
// five row filters on every row and keep the best; on screen contents the Paeth filter alone
// gives files within a fraction of a percent of that choice in about half the time. zlib runs
// at level 2, as for the screenshot tool's other writes.

#include "platform/Error.h"

class QIODevice;
class QImage;

namespace sv {

// Writes `image` (any format; pictures without alpha as 8-bit RGB, others as 8-bit RGBA) to
// `device`. A device that refuses a write ends it with an Error whose message is the device's
// own reason.
Status writeScreenPng(const QImage& image, QIODevice& device);

} // namespace sv
