#pragma once

// What the screenshot tool (`skyvessel --screencapture ARGS…`) is asked to do, read from its
// argument vector: "-i" interactive selection, "-Jwindow" a window picked by a click, "-o" no
// window shadow, "-x" no sound, "-t<png|jpg>" the format, "-T<n>" seconds of countdown before
// the grab, and the target path last.

#include "platform/Error.h"

#include <QString>
#include <QStringList>

namespace sv {

struct ScreenCaptureRequest {
    bool interactive = false;
    bool windowMode = false; // only with interactive
    bool noShadow = false;   // accepted; X11 grabs carry no shadow anyway
    bool silent = false;     // accepted; the tool makes no sound
    QString format = QStringLiteral("png");
    int delaySeconds = 0;
    QString path;

    bool isJpeg() const { return format == QLatin1String("jpg"); }

    // An Error naming the first argument that is not understood, or a missing path.
    static Result<ScreenCaptureRequest> parse(const QStringList& arguments);
};

} // namespace sv
