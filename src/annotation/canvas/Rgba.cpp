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
    // Extended-range colours are sRGB-based with float components beyond 0…1; keep them for the
    // writer to clamp.
    if (color.spec() == QColor::ExtendedRgb)
        return Rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    // Anything else (HSV, CMYK…) as 16-bit sRGB components, taken exactly: a colour picked as
    // bytes gives the same doubles as its colour string.
    const QRgba64 c = color.toRgb().rgba64();
    return Rgba{c.red() / 65535.0, c.green() / 65535.0, c.blue() / 65535.0, c.alpha() / 65535.0};
}

bool Rgba::hasSrgbForm() const {
    return !std::isnan(red) && !std::isnan(green) && !std::isnan(blue) && !std::isnan(alpha);
}

} // namespace sv
