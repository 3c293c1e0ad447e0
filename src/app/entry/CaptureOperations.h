#pragma once

// The capture operations that outside entry points start (URL scheme, `sv --capture`, hot
// keys). The capture subsystem installs its implementation; until then a stand-in answers that
// capturing is not available.

#include "platform/Error.h"

#include <memory>

namespace sv {

class CaptureOperations {
public:
    virtual ~CaptureOperations() = default;
    // Main thread. The screenshot is uploaded once taken.
    virtual Status captureAndUploadScreenshot(bool selection, bool window, bool pretty,
                                              bool timeout) = 0;
    virtual Status captureAndAnnotate() = 0;
    // The screen-recording shortcut: opens the recording window, starts or stops a recording.
    virtual Status toggleScreenRecording() = 0;
    virtual Status openScreenRecordingWindow() = 0;
    virtual Status captureAndroidScreenshot() = 0;
    virtual Status captureiOSScreenshot() = 0;
    virtual Status captureFromDevice() = 0;
    virtual Status readQrcodeFromClipboard() = 0;

    static CaptureOperations& shared();
    static void setShared(std::shared_ptr<CaptureOperations> operations);
    // The error of the stand-in.
    static Error notAvailable();
};

} // namespace sv
