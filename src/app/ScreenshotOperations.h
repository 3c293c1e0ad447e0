#pragma once

// The capture operations of the running application: the screenshot tool is this program
// started again with --screencapture; finished captures go to the editor, a floating window
// or an upload. Recording and the device captures stay with their stand-ins.

#include "app/entry/CaptureOperations.h"
#include "capture/QrCodeReader.h"
#include "capture/ScreenshotCapture.h"

#include <memory>

namespace sv {

class ScreenshotOperations final : public CaptureOperations {
public:
    ScreenshotOperations(std::shared_ptr<ScreenshotCapture> capture,
                         std::shared_ptr<QrCodeReader> qrCodeReader = {});

    // Installs them as the shared capture operations, the tool being `program`.
    static void install(const QString& program, std::shared_ptr<CaptureRouting> routing);

    Status captureAndUploadScreenshot(bool selection, bool window, bool pretty,
                                      bool timeout) override;
    Status captureAndAnnotate() override;
    Status toggleScreenRecording() override;
    Status openScreenRecordingWindow() override;
    Status captureAndroidScreenshot() override;
    Status captureiOSScreenshot() override;
    Status captureFromDevice() override;
    Status readQrcodeFromClipboard() override;

    // Whether the screen can be read: an X display, or the portal of a Wayland desktop.
    static bool canRecordScreen();

private:
    std::shared_ptr<ScreenshotCapture> m_capture;
    std::shared_ptr<QrCodeReader> m_qrCodeReader;
};

} // namespace sv
