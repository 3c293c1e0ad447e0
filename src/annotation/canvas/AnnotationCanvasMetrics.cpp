#include "annotation/canvas/AnnotationCanvasMetrics.h"

#include "annotation/canvas/DisplayMetrics.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

std::shared_ptr<DisplayMetrics>& installed() {
    static std::shared_ptr<DisplayMetrics> metrics;
    return metrics;
}

} // namespace

double AnnotationCanvasMetrics::currentBackingScaleFactor() {
    const std::shared_ptr<DisplayMetrics>& m = installed();
    const double s = m ? m->devicePixelRatio() : ScreenDisplayMetrics().devicePixelRatio();
    return std::isnan(s) || s < 1.0 ? 1.0 : s;
}

void AnnotationCanvasMetrics::setDisplayMetrics(std::shared_ptr<DisplayMetrics> metrics) {
    installed() = std::move(metrics);
}

std::pair<double, double> AnnotationCanvasMetrics::pixelDiameterForRadius(double v) {
    const double s = currentBackingScaleFactor();
    return {2.0 * v * s, s};
}

double AnnotationCanvasMetrics::scaledHandleDiameter() {
    const double s = currentBackingScaleFactor();
    return std::max(16.0 * s, std::min(34.0 * s, 22.0 * s));
}

std::optional<QImage>
AnnotationCanvasMetrics::renderToImage(double width, double height,
                                       const std::function<void(QPainter&)>& paint) {
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > 1e6 ||
        height > 1e6)
        return std::nullopt;
    QImage image(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (paint)
            paint(painter);
    }
    return image;
}

ScopedBackingScale::ScopedBackingScale(double scale)
    : m_previous(installed()) {
    installed() = std::make_shared<FixedDisplayMetrics>(scale);
}

ScopedBackingScale::~ScopedBackingScale() {
    installed() = std::move(m_previous);
}

} // namespace sv
