#pragma once

// The rectangles of a crop resize: the free form and the one that keeps a width-to-height ratio,
// both kept inside the canvas and never smaller than the minimum side; and the names of the crop
// rectangle's edges.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <optional>

namespace sv {

enum class CropEdge { top, bottom, leading, trailing };
inline constexpr std::array<CropEdge, 4> kCropEdges{CropEdge::top, CropEdge::bottom,
                                                    CropEdge::leading, CropEdge::trailing};

// The rectangle spanned by the fixed `anchor` and the `moving` point: each span widened to
// `minSide` away from the anchor, cut to the canvas and pushed back inside it when the cut left it
// too narrow. None when nothing wider and higher than 0.5 is left.
std::optional<QRectF> freeCropRect(QPointF anchor, QPointF moving, QSizeF canvasSize,
                                   double minSide);
// The same with width ÷ height = `ratio`, the size following whichever of the pointer's two
// distances it fits better, limited by the room between the anchor and the canvas edges. None
// when that room cannot hold `minSide`; a ratio not above 0.000001 gives the free rectangle.
std::optional<QRectF> aspectCropRect(QPointF anchor, QPointF moving, QSizeF canvasSize,
                                     double minSide, double ratio);

} // namespace sv
