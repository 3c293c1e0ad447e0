#pragma once

// The geometry of an upload row's picture and of its hover panel, and the registry of the open
// panels that lets the popover close all of them when it goes away.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace sv {

namespace previewpanel {

constexpr int kDelayMs = 200;
constexpr int kEmptyWidth = 320;
constexpr int kEmptyHeight = 250;
// A row this far or farther above the bottom of the popover opens no panel.
constexpr double kRowLimit = 310;

// The panel's frame for a thumbnail of this size (none: the empty 320 × 250 panel).
QRect frameForThumbnail(const QSize& thumbnail);
// The part of the source an aspect-filling, centred crop into a view of this size draws.
QRectF aspectFillSource(const QSizeF& view, const QSizeF& source);
// Whether the pointer's position opens a panel: in a popover row only when it is less than 310
// points above the bottom of the window; elsewhere always.
bool shouldShow(bool inPopoverRow, double pointerAboveWindowBottom);
// The panel's top-left corner (screen coordinates, y down) for the view's rectangle on the
// screen and the panel's size: left of the view, vertically centred on the anchor, or, for the
// popover's small pictures, hanging down from it and moved a little further left.
QPoint panelOrigin(const QRect& view, const QSize& panel, bool small, double borderWidth);

} // namespace previewpanel

// The open hover panels: a panel registers when it opens and leaves when it closes; closing
// all closes every one still open.
class PreviewPopoverRegistry {
public:
    void addPreviewPopuover(QObject* panel);
    void removePreviewPopuover(QObject* panel);
    void closeAllPopovers();
    qsizetype count() const;

private:
    QList<QPointer<QObject>> m_panels;
};

} // namespace sv
