#pragma once

// The radial drop panel's shape and layout: a quarter disc of radius r whose apex is the
// circle centre the wiggle detector chose, opening up and to the right or up and to the left.
// Coordinates are the panel's own, origin at its bottom left, y growing upwards; the widget
// flips them once.

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace sv {

enum class RadialQuadrant { topRight, topLeft };

namespace radialwedge {

inline constexpr double kRadius = 96;
inline constexpr double kTitleDropHitPadding = 8;
inline constexpr double kIconSide = 16;
// The title's size for "Upload" in the 11-point semibold system font, where no font is at hand
// to measure it; the width is below the title's minimum, so only the height counts.
inline constexpr QSizeF kTitleFittedSize{38, 14};

// The apex rounding: 0.13 r held within 8 to 17.
double apexRounding(double radius);
// The wedge outline with the rounded apex (y up).
QPainterPath path(RadialQuadrant quadrant, double radius);
// The quarter disc's centroid, on which the icon and the title are stacked.
QPointF anchor(RadialQuadrant quadrant, double radius);
// The title's smallest width: min(120, 0.92 r).
double titleMinimumWidth(double radius);

struct Layout {
    QRectF icon;
    QRectF title;
};
// The icon (16 × 16) stacked 3 points above the title, both centred on the anchor; `fitted` is
// the title's size as its font lays the text out.
Layout layout(RadialQuadrant quadrant, double radius, const QSizeF& fitted);

// Whether a drop at q (panel coordinates, y up) is taken: inside the wedge (within r + 0.5 on
// the apex's side), in the icon's box (at least 40 × 40), or in the title's frame grown by 8.
bool isValidDropPosition(const QPointF& q, RadialQuadrant quadrant, double radius,
                         const Layout& layout);

} // namespace radialwedge
} // namespace sv
