#pragma once

// Drawing pieces shared by the item views: strokes with the black shadow and the selection glow,
// the clip to the canvas, the shadow radii of the inspector's shadow setting, the resize-handle
// glyph and the snap guide line.

#include "annotation/canvas/CanvasSnapLine.h"
#include "annotation/items/ItemDrawContext.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace sv {

inline constexpr double shadowRadiusSmall = 3;
inline constexpr double shadowRadiusLarge = 10;
// 0 below 1.5, the small radius below 6.5, else the large one.
double shadowRadiusForValue(double value);

// The spotlight dim's default opacity.
inline constexpr double defaultHighlightDim = 0.6;

// A path that is always the rectangle it was made with, whatever it is offered.
struct FixedRectShape {
    QRectF rect;
    QPainterPath path(const QRectF& = {}) const {
        QPainterPath p;
        p.addRect(rect);
        return p;
    }
};

// The radius of the selection glow: 3 × s while selected, else none.
double glowRadius(const ItemDrawContext& context);

// Paints `draw` (which stays within `bounds`) as one group with a black shadow of
// `shadowRadius` and then the accent glow of `glow` around both; either may be 0.
void paintWithShadows(QPainter& painter, const QRectF& bounds, double shadowRadius, double glow,
                      const std::function<void(QPainter&)>& draw);

// A pen of that colour and width with round caps and joins.
QPen roundPen(const QColor& color, double width);
// Butt caps and miter joins.
QPen squarePen(const QColor& color, double width);

// A white disc with a 1-point ring in black at 0.32 and an accent dot of 0.6 × d at 0.95,
// centred on `centre`.
struct ResizeHandleGlyph {
    static void paint(QPainter& painter, QPointF centre, double diameter);
};

// A guide line across the canvas: one screen point wide at `viewScale` (at least half a canvas
// point; 100 at a zoom of 0.01 or less), in the accent colour at 0.6.
struct SnapGuideLineView {
    static double lineWidth(double viewScale);
    static void paint(QPainter& painter, const CanvasSnapLine& guide, QSizeF canvas,
                      double viewScale);
};

} // namespace sv
