#pragma once

// What happens to a capture file between the tool and the routing: the watermark, halving a
// capture from a high-density screen (`screenshot_downscale`, never with
// `debug_keepScreenshotAsIs`) and the resolution that makes it show at its on-screen size.
// The scale is the one of the screen the capture came from. Every rewrite is atomic: a failed
// write leaves the captured file as the tool wrote it.

#include <QImage>
#include <QString>

namespace sv {

struct CaptureProcessing {
    double scale = 1;       // of the captured screen; high density from 2 on
    bool downscale = false; // `screenshot_downscale` (encrypted store)
    bool keepAsIs = false;  // `debug_keepScreenshotAsIs`
    // The settings as stored, with the given scale.
    static CaptureProcessing fromSettings(double scale);

    // 72 when halving, else 72 × scale.
    double encodingDpi() const { return downscale ? 72.0 : 72.0 * scale; }
    int divisor() const { return downscale ? 2 : 1; }
};

namespace postprocessing {

// The upload flavour, on a background queue. False when the capture must not be routed (a
// high-density capture whose rewrite failed).
bool processUploadCapture(const QString& path, const CaptureProcessing& processing);
// The annotate flavour: the processed image for the editor (null when the file cannot be read);
// the file is rewritten at the encoding resolution on every screen, a failure only logged.
QImage processAnnotateCapture(const QString& path, const CaptureProcessing& processing);

} // namespace postprocessing
} // namespace sv
