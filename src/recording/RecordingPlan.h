#pragma once

// What one recording captures and at which size, worked out from the recorder's choices without
// touching the display: the display or window, the area as fractions of the display (top-left
// origin), the stream and movie sizes in pixels, the rectangle to grab and the frame rate.

#include "platform/Error.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace sv {

inline const QString kScreenRecorderErrorDomain = QStringLiteral("VXScreenRecorderErrorDomain");

enum ScreenRecorderCaptureType { kScreenRecorderDisplay = 0, kScreenRecorderWindow = 1 };

Error invalidCaptureDimensionsError(); // -1
Error captureEngineInitError();        // -2

// A display as the window system has it: its frame in pixels in the root window and the scale
// (device pixel ratio) between its points and its pixels.
struct RecordingDisplay {
    quint32 id = 0;
    QString name;
    QRect frame;
    double scale = 1.0;
};

// A top-level window: its frame in pixels in the root window.
struct RecordingWindow {
    quint32 id = 0;
    QString title;
    QString application;
    qint64 pid = 0;
    QRect frame;
    bool ordinary = true; // not a desktop, dock or other panel of the desktop itself
    QImage icon;          // null when the window has none
};

struct RecordingRequest {
    RecordingDisplay display;
    std::optional<RecordingWindow> window; // the selected window when it was found
    quint32 selectedWindow = 0;
    QRectF cropRect;       // points, bottom-left origin within the display; null for none
    QSizeF cropScreenSize; // points; empty means the display's size
    double scaleFactor = 1.0;
    bool scaleDownRetina = false;
    bool highFps = false;
    QRect rootBounds; // the whole screen; grabs are kept inside it (empty: no clipping)
    bool windowContentsAvailable = false; // a compositor keeps off-screen window contents
};

struct RecordingPlan {
    int captureType = kScreenRecorderDisplay;
    qint64 streamWidth = 0; // pixels
    qint64 streamHeight = 0;
    QRectF cropFraction{0, 0, 1, 1};
    qint64 outputWidth = 0; // the movie, even numbers
    qint64 outputHeight = 0;
    QRect grabRect;         // pixels in the root window
    quint32 grabWindow = 0; // grab this window's own contents instead of the root
    int framesPerSecond = 24;
};

inline constexpr qint64 kMaximumStreamSide = 32768;

// The area as fractions of a screen of the given size, from a bottom-left rectangle to a
// top-left fraction.
QRectF cropFractionForArea(const QRectF& area, const QSizeF& screen);
// Rounds down to an even number (the 4:2:0 encoder takes no odd sizes), never below 2.
qint64 evenSize(double pixels);

// The plan, or error -1 when a size is zero or above the limit.
Result<RecordingPlan> planRecording(const RecordingRequest& request);

} // namespace sv
