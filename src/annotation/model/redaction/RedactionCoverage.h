#pragma once

// Which found places a redaction run still has to cover: a found rectangle counts as covered
// only when the visible blur and pixelate items together cover at least 90 % of it (a small blur
// somewhere inside a long box, or a hidden one that the export leaves out, covers nothing).

#include "annotation/model/ShapeAnnotation.h"

#include <QList>
#include <QRectF>

namespace sv::autoredact {

inline constexpr double kCoveredShare = 0.9;

// The area of `box` that the union of `frames` covers.
double coveredArea(const QRectF& box, const QList<QRectF>& frames);

// The found rectangles, standardised, that are wider and taller than 1 and not yet covered by the
// annotations' visible blur and pixelate frames, in their order. The found rectangles are
// compared with the annotations only, not with each other.
QList<QRectF> newRedactionRects(const QList<QRectF>& found,
                                const QList<ShapeAnnotation>& annotations);

} // namespace sv::autoredact
