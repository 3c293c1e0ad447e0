#pragma once

// PNG data of an image brought within a maximum size: the width rule for a source wider than
// high, the height rule otherwise (square sources too).

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <optional>

namespace sv {

class ImageResizer {
public:
    ImageResizer() = delete;

    // Scale = maximum width / source width for a landscape source, else maximum height / source
    // height; each side of the fitted size cut to a whole number of pixels. Nullopt for a null
    // source, a fitted size that is zero or not finite, or a failed encoding.
    static std::optional<QByteArray> resizeImageWithImage(const QImage& image,
                                                          const QSizeF& maxSize);
};

} // namespace sv
