#pragma once

// The popover's pointer: a triangle with a base line, designed on a 35 × 15 canvas and fitted
// into a target frame by a resizing rule.

#include <QColor>
#include <QRectF>

class QPainter;

namespace sv::pyramid {

enum class Resizing { AspectFit = 0, AspectFill = 1, Stretch = 2, Center = 3 };

inline constexpr QRectF kDesign{0, 0, 35, 15};

// Where the design lands in `target`: scaled by the rule and centred. A target equal to the
// design or empty takes the design frame unchanged.
QRectF resizingBehaviorApply(Resizing behaviour, const QRectF& design, const QRectF& target);

// Draws the pointer into `frame` (y grows downwards; the triangle's tip is at the top), filled
// and stroked in `colour` with lines one device pixel wide.
void drawCanvas1(QPainter& painter, const QRectF& frame = kDesign, Resizing resizing = Resizing::AspectFit,
                 const QColor& colour = QColor(236, 236, 236), double devicePixel = 1.0);

} // namespace sv::pyramid
