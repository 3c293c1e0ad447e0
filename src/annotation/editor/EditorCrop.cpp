// Applying the crop: the image is cut to the crop rectangle, the items are moved into the new
// image's coordinates or dropped, and the crop starts over on the new image.
#include "annotation/editor/EditorState.h"

#include <algorithm>
#include <cmath>

namespace sv {

QRect cropPixelRect(const QRectF& crop, const QSize& imageSize) {
    // Fractional rectangles come from the zoomed overlay and the aspect presets. One integer
    // rectangle serves for the cut, the shift of the items and the new canvas size, so that one
    // canvas point stays one pixel.
    const QRectF r = crop.normalized();
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()))
        return {};
    const double left = std::clamp(std::floor(r.left()), 0.0, double(imageSize.width()));
    const double top = std::clamp(std::floor(r.top()), 0.0, double(imageSize.height()));
    const double right = std::clamp(std::ceil(r.right()), 0.0, double(imageSize.width()));
    const double bottom = std::clamp(std::ceil(r.bottom()), 0.0, double(imageSize.height()));
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

ShapeAnnotation translated(const ShapeAnnotation& item, QPointF delta) {
    ShapeAnnotation out = item;
    out.origin += delta;
    if (out.penPoints)
        for (QPointF& p : *out.penPoints)
            p += delta;
    if (out.loupeSource)
        *out.loupeSource += delta;
    return out;
}

namespace {

// Inside with the minimum edges included and the maximum edges excluded.
bool containsPoint(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Overlap on both axes. An item without extent on an axis (a line) touches where it lies; two
// extents that only meet at an edge do not overlap.
bool overlapsAxis(double aMin, double aMax, double bMin, double bMax) {
    const double lo = std::max(aMin, bMin);
    const double hi = std::min(aMax, bMax);
    return aMin == aMax || bMin == bMax ? lo <= hi : lo < hi;
}

bool intersects(const QRectF& a, const QRectF& b) {
    return overlapsAxis(a.left(), a.right(), b.left(), b.right()) &&
           overlapsAxis(a.top(), a.bottom(), b.top(), b.bottom());
}

} // namespace

std::optional<ShapeAnnotation> cropAnnotation(const ShapeAnnotation& item, const QRectF& crop) {
    const QPointF shift(-crop.x(), -crop.y());
    if (item.shape == Tool::pen || item.shape == Tool::marker) {
        if (!item.penPoints)
            return std::nullopt;
        const bool inside = std::any_of(item.penPoints->cbegin(), item.penPoints->cend(),
                                        [&](const QPointF& p) { return containsPoint(crop, p); });
        if (!inside)
            return std::nullopt;
        return translated(item, shift);
    }
    const QRectF frame = QRectF(item.origin, item.size).normalized();
    if (!intersects(frame, crop))
        return std::nullopt;
    return translated(item, shift); // moved, not clipped: the size and its sign stay
}

QList<ShapeAnnotation> cropAnnotations(const QList<ShapeAnnotation>& items, const QRectF& crop) {
    QList<ShapeAnnotation> out;
    for (const ShapeAnnotation& item : items)
        if (std::optional<ShapeAnnotation> kept = cropAnnotation(item, crop))
            out << std::move(*kept);
    return out;
}

void EditorState::applyCrop() {
    if (autoRedactBusy) // a redaction run reads the picture
        return;
    const QRect pixels =
        underlyingCIImage ? cropPixelRect(cropRect, underlyingCIImage->size()) : QRect();
    if (!pixels.isEmpty()) {
        const QImage cropped = underlyingCIImage->copy(pixels);
        if (!cropped.isNull()) {
            const QList<ShapeAnnotation> mapped = cropAnnotations(annotations, QRectF(pixels));
            pushUndoSnapshot();
            setImage(cropped);
            annotations = mapped;
            lastObservedAnnotations = mapped;
            cropOffset += QPointF(pixels.topLeft());
            rebuildEffectSourceCache();
            const double w = pixels.width();
            const double h = pixels.height();
            cropRect = QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5);
            cropLockMode = CropLockMode::free;
            cropLock = CropLock::none();
        }
    }
    const Tool previous = selectedTool;
    selectedTool = Tool::pointer;
    selectTool(previous);
}

QRectF EditorState::clampCropRect(double w, double h, double cx, double cy) const {
    const double W = originalImageSize.width();
    const double H = originalImageSize.height();
    QPointF origin(std::max(cx - w * 0.5, 0.0), std::max(cy - h * 0.5, 0.0));
    origin = QPointF(std::min(std::max(W - w, 0.0), origin.x()),
                     std::min(std::max(H - h, 0.0), origin.y()));
    return QRectF(origin, QSizeF(w, h)).intersected(QRectF(0, 0, W, H)).normalized();
}

} // namespace sv
