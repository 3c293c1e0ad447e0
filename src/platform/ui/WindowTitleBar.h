#pragma once

// Title-bar helpers for top-level windows. On Linux the window manager draws the title bar
// (server-side decorations), so the bar itself is out of reach: its height is read from the
// difference between the frame and the client area, and a view "in the title bar" is placed at
// the top edge of the window's own area instead.

class QWidget;

namespace sv {

// Height of the decoration above the window's client area: frame height minus client height
// (0 before the window manager framed the window, and on platforms without decorations).
int heightOfTitleBar(const QWidget* window);

// Makes `view` a child of `window` at (x, y, view width, 16). y is where a 16-pixel view sits
// 4 pixels below the top of the frame, measured in the client area and never above its top (so
// 0 under any real title bar). A view in the right half of the frame keeps its distance to the
// right edge when the window is resized; one in the left half keeps its x.
void addViewToTitleBar(QWidget* window, QWidget* view, int x);

} // namespace sv
