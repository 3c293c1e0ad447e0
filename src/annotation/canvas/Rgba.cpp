#include "annotation/canvas/Rgba.h"

#include <algorithm>
#include <cmath>

namespace sv {

static double clampUnit(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

QColor Rgba::toQColor() const {
    return QColor::fromRgbF(float(clampUnit(red)), float(clampUnit(green)), float(clampUnit(blue)),
                            float(clampUnit(alpha)));
}

std::optional<Rgba> Rgba::fromQColor(const QColor& color) {
    if (!color.isValid())
        return std::nullopt;
    // Extended-range colours are already sRGB-based; anything else (HSV, CMYK…) is converted.
    const QColor rgb =
        color.spec() == QColor::ExtendedRgb || color.spec() == QColor::Rgb ? color : color.toRgb();
    return Rgba{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

bool Rgba::hasSrgbForm() const {
    return !std::isnan(red) && !std::isnan(green) && !std::isnan(blue) && !std::isnan(alpha);
}

} // namespace sv
