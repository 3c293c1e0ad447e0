#include "annotation/model/CropTypes.h"

namespace sv {

std::optional<double> CropLock::aspectRatio() const {
    if (kind == Kind::size && height > 0)
        return width / height;
    if (kind == Kind::aspect)
        return ratio;
    return std::nullopt;
}

bool operator==(const CropLock& a, const CropLock& b) {
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case CropLock::Kind::size:
        return a.width == b.width && a.height == b.height;
    case CropLock::Kind::aspect:
        return a.ratio == b.ratio;
    case CropLock::Kind::none:
        break;
    }
    return true;
}

QPointF cornerPoint(CanvasRectCorner corner, const QRectF& r) {
    const QRectF n = r.normalized();
    switch (corner) {
    case CanvasRectCorner::topLeading:
        return {n.left(), n.top()};
    case CanvasRectCorner::topTrailing:
        return {n.right(), n.top()};
    case CanvasRectCorner::bottomLeading:
        return {n.left(), n.bottom()};
    case CanvasRectCorner::bottomTrailing:
        break;
    }
    return {n.right(), n.bottom()};
}

QPointF oppositeCornerPoint(CanvasRectCorner corner, const QRectF& r) {
    switch (corner) {
    case CanvasRectCorner::topLeading:
        return cornerPoint(CanvasRectCorner::bottomTrailing, r);
    case CanvasRectCorner::topTrailing:
        return cornerPoint(CanvasRectCorner::bottomLeading, r);
    case CanvasRectCorner::bottomLeading:
        return cornerPoint(CanvasRectCorner::topTrailing, r);
    case CanvasRectCorner::bottomTrailing:
        break;
    }
    return cornerPoint(CanvasRectCorner::topLeading, r);
}

} // namespace sv
