#pragma once

// What every item drawing needs besides the item: the display scale, the canvas look (selection
// glow and handles) or the finished look, whether effects render now or from their cache, and
// the picture under effect items. The same draw functions paint the canvas, the effect
// sub-canvas and the exported picture; the painter is in canvas points.

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace sv {

struct ItemDrawContext {
    double s = 1;            // backing scale: line widths are 2 × w × s
    bool selected = false;   // the item shows its selection glow and outline
    bool handles = false;    // and its handles (the interactive canvas only)
    bool realtime = true;    // effects render synchronously
    QImage source;           // the picture under effect items, covering the whole canvas
    QSizeF sourceSize;       // the canvas size in points that `source` covers
    QSizeF canvasSize;       // the canvas, in points
    bool editingText = false;

    // A context at the current backing scale.
    static ItemDrawContext current(QSizeF canvasSize);
};

// The palette's highlight colour: the accent of glows, outlines and handle dots.
QColor accentColor();

} // namespace sv
