#pragma once

// What the X server shows: its monitors (RandR), its top-level client windows (the window
// manager's _NET_CLIENT_LIST) and whether a compositor keeps window contents off screen.

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace sv::x11 {

// A monitor as RandR lists it. (Not the grabber's `Monitor` of X11ScreenGrab.h: one name for
// two layouts in one program would make their list code clash.)
struct ScreenMonitor {
    quint32 id = 0; // the RandR monitor's name atom
    QString name;
    QRect frame; // pixels in the root window
    bool primary = false;
};

struct ClientWindow {
    quint32 id = 0;
    QString title;       // _NET_WM_NAME, else WM_NAME
    QString application; // the WM_CLASS class
    qint64 pid = 0;      // _NET_WM_PID, 0 when not set
    QRect frame;         // pixels in the root window
    // False for the desktop's own windows (_NET_WM_WINDOW_TYPE desktop or dock).
    bool ordinary = true;
    QImage icon; // from _NET_WM_ICON; null when it has none
};

// The picture of a _NET_WM_ICON value (32-bit cardinals: width, height, then that many ARGB
// pixels, for each size it offers): the smallest at least `side` pixels wide, else the largest;
// null when the value holds no whole icon.
QImage iconFromProperty(const QByteArray& value, int side = 16);

// The monitors of the default screen, the primary one first; one monitor covering the root
// window when RandR reports none.
Result<QList<ScreenMonitor>> monitors();
// The client windows the window manager lists (none without a window manager).
Result<QList<ClientWindow>> clientWindows();
Result<QRect> rootBounds();
// True when a compositing manager owns the selection _NET_WM_CM_S<screen>.
bool compositorRunning();

} // namespace sv::x11
