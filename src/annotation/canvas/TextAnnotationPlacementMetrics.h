#pragma once

// The measuring and fitting of text boxes: the inset that keeps room for the resize handles, the
// font and outline of a text item, the box a text needs within given extents, and the re-fit of a
// text item's frame, anchored by its alignment and kept inside the canvas. Main thread only.

#include "annotation/canvas/TextMeasurer.h"
#include "annotation/model/ShapeAnnotation.h"

#include <QFont>
#include <QSizeF>

namespace sv {

struct TextAnnotationPlacementMetrics {
    static constexpr int kRefinementPasses = 8;

    // The smallest of (w − 24) ÷ 2, (h − 24) ÷ 2 (each at least 0) and 0.75 × the handle
    // diameter + 6.
    static double clampedHandleOffset(double width, double height);
    // At 2 × textSize × s points: the family the name draws with (drawnFontFamily: the installed
    // family or its stand-in), else the application's font (also for an empty name or "System"),
    // made bold and italic as asked. Cached per family, size, bold and italic.
    static QFont textAnnotationFont(const QString& fontFamily, double textSize, bool bold,
                                    bool italic);
    // The stroke width of the white outline in per cent of the font size; negative: the glyphs
    // are filled and stroked.
    static double textOutlineStrokeWidth(double lineWidth);
    static double textOutlinePadding(bool outline, double lineWidth);

    // The box a text needs within maxWidth × maxHeight: at least 50 × 30 before the handle inset
    // is added, refined until both sides change by less than 0.5 or eight passes have run.
    static QSizeF
    measureTextAnnotationSize(const QString& text, const QString& fontFamily, bool bold,
                              bool italic, double textSize, double maxWidth, double maxHeight,
                              double lineWidth, bool outline,
                              const TextMeasurer& measurer = QtTextMeasurer::shared());

    // Re-measures a text item and writes its new frame: the left edge, centre or right edge kept
    // by its alignment, the top kept, everything inside the canvas. Text that needs more room
    // than lies below the box is measured against the whole canvas: the box moves left, then up,
    // so that no word falls off the picture. Without `shrinkToContent` the box never becomes
    // smaller than it is. Items of other tools are left alone.
    static void fitTextAnnotationFrame(ShapeAnnotation& annotation, bool shrinkToContent,
                                       QSizeF canvasSize,
                                       const TextMeasurer& measurer = QtTextMeasurer::shared());
};

} // namespace sv
