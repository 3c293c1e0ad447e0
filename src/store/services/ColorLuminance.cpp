#include "store/services/ColorLuminance.h"

namespace sv {
namespace {

// Weighted in thousandths and divided once, so that a grey of exactly 0.5 comes out at exactly
// 0.5 (the three weights as doubles do not add up to exactly 1).
double weighted(double red, double green, double blue) {
    return (299.0 * red + 587.0 * green + 114.0 * blue) / 1000.0;
}

} // namespace

double luminance(const QColor& colour) {
    if (!colour.isValid())
        return 0;
    const QColor rgb = colour.toRgb();
    return weighted(rgb.redF(), rgb.greenF(), rgb.blueF());
}

double averageLuminance(const QImage& image, const QRect& pixels) {
    const QRect area = pixels.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    // Floating-point samples keep deep and float images exact; 8-bit ones become n / 255.
    const QImage samples = image.copy(area).convertToFormat(QImage::Format_RGBA32FPx4);
    double sum = 0;
    for (int y = 0; y < samples.height(); ++y) {
        const auto* line = reinterpret_cast<const float*>(samples.constScanLine(y));
        for (int x = 0; x < samples.width(); ++x)
            sum += weighted(line[4 * x], line[4 * x + 1], line[4 * x + 2]);
    }
    return sum / (double(area.width()) * double(area.height()));
}

} // namespace sv
