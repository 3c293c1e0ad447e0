#include "annotation/items/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// The part of `r` (standardised) inside the canvas, when it is wider and higher than 0.5.
std::optional<QRectF> insideCanvas(const QRectF& r, QSizeF canvas) {
    const QRectF n = r.normalized();
    const double left = std::max(n.left(), 0.0), top = std::max(n.top(), 0.0);
    const double right = std::min(n.right(), canvas.width());
    const double bottom = std::min(n.bottom(), canvas.height());
    if (!(right - left > 0.5) || !(bottom - top > 0.5))
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

// One axis of the free rectangle: the span from the anchor to the moving coordinate, at least n.
std::pair<double, double> span(double anchor, double moving, double n) {
    double lo = std::min(anchor, moving), hi = std::max(anchor, moving);
    if (hi - lo < n) {
        if (moving >= anchor)
            lo = anchor, hi = anchor + n;
        else
            lo = anchor - n, hi = anchor;
    }
    return {lo, hi};
}

} // namespace

std::optional<QRectF> freeCropRect(QPointF anchor, QPointF moving, QSizeF canvas, double minSide) {
    const auto [x0, x1] = span(anchor.x(), moving.x(), minSide);
    const auto [y0, y1] = span(anchor.y(), moving.y(), minSide);
    std::optional<QRectF> r = insideCanvas(QRectF(x0, y0, x1 - x0, y1 - y0), canvas);
    if (!r)
        return std::nullopt;
    if (r->width() < minSide) {
        r->setRect(std::min(canvas.width() - minSide, std::max(r->x(), 0.0)), r->y(), minSide,
                   r->height());
    }
    if (r->height() < minSide) {
        r->setRect(r->x(), std::min(canvas.height() - minSide, std::max(r->y(), 0.0)), r->width(),
                   minSide);
    }
    return insideCanvas(*r, canvas);
}

std::optional<QRectF> aspectCropRect(QPointF anchor, QPointF moving, QSizeF canvas, double minSide,
                                     double ratio) {
    if (!(ratio > 0.000001))
        return freeCropRect(anchor, moving, canvas, minSide);
    const double dirX = anchor.x() <= moving.x() ? 1 : -1;
    const double dirY = anchor.y() <= moving.y() ? 1 : -1;
    const double roomX = dirX > 0 ? canvas.width() - anchor.x() : anchor.x();
    const double roomY = dirY > 0 ? canvas.height() - anchor.y() : anchor.y();
    const auto distance = [](double a, double b) {
        const double d = std::abs(b - a);
        return std::isnan(d) ? 0.0 : d;
    };
    const double dx = distance(anchor.x(), moving.x());
    const double dy = distance(anchor.y(), moving.y());
    const double candidate =
        std::abs(dy - dx / ratio) <= std::abs(dx - dy * ratio) ? dx : dy * ratio;
    const double width = std::max(std::min({roomY * ratio, roomX, candidate}), minSide);
    const double height = width / ratio;
    if (!(width <= roomX + 0.001 && height <= roomY + 0.001 && height >= minSide))
        return std::nullopt;
    const QPointF far = anchor + QPointF(dirX * width, dirY * height);
    return insideCanvas(QRectF(anchor, far), canvas);
}

} // namespace sv
