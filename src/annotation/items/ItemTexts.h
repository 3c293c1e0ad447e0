#pragma once

// The texts the item views draw on the canvas.

#include <QString>

namespace sv::itemtexts {

// The caption of an image item whose picture is missing or cannot be read.
inline QString noImage() { return QStringLiteral("No image"); }

} // namespace sv::itemtexts
