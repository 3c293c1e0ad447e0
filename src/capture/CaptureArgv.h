#pragma once

// The argument vectors of the screenshot tool (`skyvessel --screencapture …`): the one place
// where they are made. The path is always the last element, unchanged, one argument; the
// runner gets the vector, never a shell string.

#include <QString>
#include <QStringList>

namespace sv {

struct CaptureRequest {
    bool selection = false; // interactive area selection
    bool window = false;    // interactive window selection (selection wins when both are set)
    bool pretty = false;    // framed capture: always PNG
    bool timeout = false;   // three seconds of countdown inside the tool
    bool annotate = false;  // the annotate capture: a selection without delay
    bool qrcode = false;    // the QR-code reader's capture: a selection, no shadow, PNG
};

// "jpg" when `screenshotFormat` is 1, else "png"; a pretty upload capture and the QR capture
// always use "png" (the annotate capture follows the setting only).
QString captureExtension(const CaptureRequest& request, qint64 screenshotFormat);

// The tool's arguments for a request, `screenshot_shadow` and `screenshot_format`.
QStringList captureArgv(const CaptureRequest& request, bool shadow, qint64 screenshotFormat,
                        const QString& path);

} // namespace sv
