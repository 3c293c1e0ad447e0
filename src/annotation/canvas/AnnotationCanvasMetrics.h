#pragma once

// The numbers that convert between the canvas (image points) and the display, shared by the item
// views, the text measuring and the editor, and the rendering of canvas content into an image at
// one pixel per canvas point. Main thread only.

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sv {

class DisplayMetrics;

struct AnnotationCanvasMetrics {
    // The inner padding and the extra width of a text box; the editor also keeps new text boxes
    // canvasConstant8 inside the canvas width.
    static constexpr double canvasConstant8 = 8;
    static constexpr double canvasConstant20 = 20;

    // s: the provider's device pixel ratio, never below 1 (an answer that is not a number counts
    // as 1). Without a provider installed, that of the screens (ScreenDisplayMetrics).
    static double currentBackingScaleFactor();
    // Installs the provider (shared with the caller); null restores the screens' answer.
    static void setDisplayMetrics(std::shared_ptr<DisplayMetrics> metrics);

    // (2 × v × s, s): the drawn width of a line-width setting v, and the scale it used.
    static std::pair<double, double> pixelDiameterForRadius(double v);
    static double pixelDiameterValue(double v) { return pixelDiameterForRadius(v).first; }
    // The diameter of a resize handle: 22 × s, kept within 16 × s and 34 × s.
    static double scaledHandleDiameter();

    // An image of exactly width × height pixels (truncated to whole pixels) at device pixel ratio
    // 1 whatever the display, transparent, with `paint` drawing into it in canvas points. None when
    // a size is not finite or not above 0, or the image cannot be allocated.
    static std::optional<QImage> renderToImage(double width, double height,
                                               const std::function<void(QPainter&)>& paint);
};

// Pins the backing scale for as long as it lives (tests, svtool --scale), then restores the
// provider that was installed before.
class ScopedBackingScale {
public:
    explicit ScopedBackingScale(double scale);
    ~ScopedBackingScale();
    ScopedBackingScale(const ScopedBackingScale&) = delete;
    ScopedBackingScale& operator=(const ScopedBackingScale&) = delete;

private:
    std::shared_ptr<DisplayMetrics> m_previous;
};

} // namespace sv
