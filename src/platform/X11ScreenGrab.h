#pragma once

// Reading the X11 screen over xcb: the root window's pixels (through MIT-SHM when the server
// offers it), the monitors and the pointer in root coordinates, the top-level windows from top
// to bottom with their frames (`_NET_CLIENT_LIST_STACKING`, `_NET_FRAME_EXTENTS`), and a
// window's WM_CLASS. Every coordinate here is in device pixels of the root window.

#include "platform/Error.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct xcb_connection_t;

namespace sv::x11 {

struct Monitor {
    QString name;
    QRect geometry;
};

// An area of the root window (clipped to it) as an RGB32 image that uses the server's pixels in
// place (no copy is made); an Error when the screen's pixel format is not 24 or 32 bits deep,
// the area lies outside the screen or the server refuses. Through MIT-SHM when the server
// offers it and accepts the segment (`sharedMemory` then says true), else over the connection.
Result<QImage> grab(xcb_connection_t* connection, const QRect& area, bool* sharedMemory = nullptr);
// The whole root window.
Result<QImage> grabRoot(xcb_connection_t* connection);
// Whether the server has MIT-SHM; SV_CAPTURE_NO_SHM set turns it off.
bool hasSharedMemory(xcb_connection_t* connection);
// The monitors (RandR); the whole root as one unnamed monitor when RandR gives none.
QList<Monitor> monitors(xcb_connection_t* connection);
QPoint pointer(xcb_connection_t* connection);
// Viewable top-level windows, the topmost first, each as its frame rectangle. Without a window
// manager's stacking list, the root's mapped children in stacking order.
QList<QRect> windowFramesTopFirst(xcb_connection_t* connection, quint32 skipWindow = 0);
// Sets WM_CLASS (instance and class) of a window.
void setWindowClass(xcb_connection_t* connection, quint32 window, const QByteArray& instance,
                    const QByteArray& className);

} // namespace sv::x11
