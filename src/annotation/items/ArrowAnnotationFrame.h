#pragma once

// The rectangle an arrow item is laid out in: the shaft, a curve's control point and both heads,
// with a margin that grows with the stroke and is never below 2 plus half a handle. The arrow's
// drawing takes the frame's top-left corner as the origin of its own coordinates. Reads the
// backing scale; otherwise pure.

#include "annotation/model/ShapeAnnotation.h"

#include <QRectF>

namespace sv {

QRectF arrowAnnotationFrame(const ShapeAnnotation& arrow);
inline QRectF arrowLayoutRect(const ShapeAnnotation& arrow) {
    return arrowAnnotationFrame(arrow);
}

} // namespace sv
