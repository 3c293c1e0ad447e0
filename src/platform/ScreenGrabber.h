#pragma once

// Grabs the screen frame after frame at a fixed rate. One interface so that other window systems
// can add their own grabber; the X11 one sits on libavdevice's XCB grab (shared memory), in the
// capture module (libsv_capture.so, loaded with the first grabber or sound source made).

#include "platform/Error.h"

#include <QRect>
#include <memory>
#include <sys/time.h>

namespace sv {

// Microseconds on the clock that stamps every captured frame and audio buffer: the wall clock,
// as libavdevice stamps grabbed frames.
inline qint64 captureClockNow() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    return qint64(now.tv_sec) * 1000000 + now.tv_usec;
}

struct GrabSpec {
    QRect rect;         // pixels in the root window (or in the window, with `window`)
    quint32 window = 0; // grab this window's own contents
    int framesPerSecond = 24;
    bool cursor = false;
};

// One frame: packed 32-bit pixels, blue-green-red-unused, as the grabber delivered them.
struct GrabbedFrame {
    std::shared_ptr<void> holder; // keeps the pixels alive
    const uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    qint64 time = 0; // captureClockNow() when it was taken
};

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    virtual Status open(const GrabSpec& spec) = 0;
    // Blocks until the next frame is due (at most one frame interval).
    virtual Result<GrabbedFrame> read() = 0;
};

std::unique_ptr<ScreenGrabber> makeX11ScreenGrabber();

} // namespace sv
