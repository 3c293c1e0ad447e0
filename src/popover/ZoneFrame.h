#pragma once

// Where the drop zone stands. The frame is worked out as the zone was designed, with the origin
// at the bottom left of the main screen and y growing upwards, and converted once into X11's
// top-left root coordinates.

#include <QRect>
#include <QRectF>

namespace sv::zoneframe {

// The menu-bar height used when the work area shows no top panel.
inline constexpr double kFallbackMenuBarHeight = 24;

struct Settings {
    qint64 position = 0;       // `zonePosition`: 0 to 9
    qint64 size = 0;           // `zoneSize`: 1 is the large zone
    bool aboveMenubar = false; // `zoneAboveMenubar`
};

struct Screen {
    QRectF frame;             // F: the main screen, bottom-left coordinates
    QRectF visible;           // V: its work area, bottom-left coordinates
    double menuBarHeight = 0; // B; 0 falls back to 24
    double pointerScale = 1;  // backing scale of the screen under the pointer
};

// The zone's frame in bottom-left coordinates. Logs "menuBarHeight is 0, falling back to 24"
// when the height is 0 and the frame needs it.
QRectF frame(const Settings& settings, const Screen& screen);

// The screen description for an X11 root: the main monitor `screen` and the work area of
// `_NET_WORKAREA`, both in root coordinates (y down); the top panel is the gap between the
// screen's top and the work area's top.
Screen fromX11(const QRect& screen, const QRect& workArea, double pointerScale);

// Bottom-left frame → X11 root rectangle (y down), for a main screen of `screen` (root
// coordinates).
QRect toX11(const QRectF& frame, const QRect& screen);

} // namespace sv::zoneframe
