#pragma once

// The constraint of the crop rectangle and the names of a rectangle's corners.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace sv {

// `size`: the size is fixed (the rectangle only moves); `aspect`: width ÷ height is fixed;
// `none`: free. Equal when the same case with equal payloads.
struct CropLock {
    enum class Kind { size, aspect, none };
    Kind kind = Kind::none;
    double width = 0;  // size
    double height = 0; // size
    double ratio = 0;  // aspect

    static CropLock none() { return {}; }
    static CropLock fixedSize(double w, double h) { return {Kind::size, w, h, 0}; }
    static CropLock fixedAspect(double r) { return {Kind::aspect, 0, 0, r}; }

    bool isSize() const { return kind == Kind::size; }
    bool isAspect() const { return kind == Kind::aspect; }
    bool isLocked() const { return kind != Kind::none; }
    // Width ÷ height of a size lock with a height above 0, the ratio of an aspect lock.
    std::optional<double> aspectRatio() const;

    friend bool operator==(const CropLock& a, const CropLock& b);
};

enum class CanvasRectCorner { topLeading, topTrailing, bottomLeading, bottomTrailing };

// The corner's point of `rect` (y grows downwards: top is minY).
QPointF cornerPoint(CanvasRectCorner corner, const QRectF& rect);
QPointF oppositeCornerPoint(CanvasRectCorner corner, const QRectF& rect);

} // namespace sv
