#pragma once

// The rules of the recording controller that need no window: the clock text, where the control
// window goes beside a chosen area, the screen a result belongs to, the screen chooser's layout
// and the windows menu. All geometry is in top-left coordinates (y grows downwards), global for
// screens and windows.

#include "recording/RecordingPlan.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

namespace sv {

// The clock of a running recording: "00:00", "%02u:%02u" below an hour, "%u:%02u:%02u" from an
// hour on (hours are not wrapped). Paused time is subtracted; it never makes the clock negative.
QString recordingClockText(quint32 elapsedSeconds, double pausedSeconds);

// One screen as the controller sees it.
struct RecordingScreen {
    QString name;
    QRect geometry;  // the whole screen
    QRect available; // without panels
    quint32 displayId = 0;
    double devicePixelRatio = 1.0;
};

// The controller's own top right of a screen: 10 from the right and from the top.
QPoint recordingTopRight(const QRect& available, const QSize& window);
// Where the control window first appears: 10 from the right, 5 from the top.
QPoint controlWindowTopRight(const QRect& available, const QSize& window);

struct RecordingPlacement {
    QPoint origin;
    int candidate = 0; // 1 below left, 2 below right, 3 above left, 4 above right, 5 left, 6 right;
                       // 0: none fitted, the top right of the primary screen
};
// The first of the six places beside `area` where the whole window lies inside `available`.
RecordingPlacement placeNearArea(const QRect& area, const QSize& window, const QRect& available,
                                 const QRect& primaryAvailable);

// The keystroke overlay's small size: an area narrower than 640 or lower than 480.
bool wantsSmallVisualiser(const QSizeF& area);

// The screen a result belongs to: a chosen window's frame centre, else a real area's screen,
// else the recorded display, else the primary screen (index 0). Indices into `screens`.
int targetRecordingScreen(const QList<RecordingScreen>& screens, std::optional<QRect> windowFrame,
                          int areaScreen, const QRectF& area, quint32 displayId);

// The screen chooser: at most three columns of 220 × 160 tiles, 12 apart, inside 20 margins, a
// label row and the Cancel and Select buttons (90 × 36) at the bottom right.
struct ScreenChooserLayout {
    int columns = 0;
    int rows = 0;
    QSize content;
    QList<QRect> tiles;
    QRect cancelButton;
    QRect selectButton;
};
ScreenChooserLayout screenChooserLayout(int screens);
// The tile selected first: the screen under the pointer, else the first.
int screenUnderPointer(const QList<RecordingScreen>& screens, const QPoint& pointer);

// The windows menu. Without "Show all apps…" a window is listed only when it has a title, an
// application and is an ordinary application window (`RecordingWindow::ordinary`).
struct WindowMenuEntry {
    quint32 id = 0;
    QString title; // "App - title" or "App - no title"
    QString application;
    bool checked = false;
    QImage icon; // the window's own, null when it has none
};
QList<WindowMenuEntry> windowsMenuEntries(const QList<RecordingWindow>& windows, bool showAll,
                                          quint32 chosen);

} // namespace sv
