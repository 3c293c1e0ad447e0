#pragma once

// The table of the HEIC module (libsv_heif.so, on libheif).

#include "platform/Error.h"

#include <QImage>
#include <QString>

namespace sv {

struct HeifDecoderModule {
    // The file's primary image, rotated and mirrored as the file says, transparency on white,
    // with its colour profile; an Error of the conversions' domain (kUnreadableImage) when it
    // cannot be read.
    Result<QImage> (*decodePrimaryImage)(const QString& source);
};

} // namespace sv
