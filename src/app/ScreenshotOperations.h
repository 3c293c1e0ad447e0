#pragma once

// The capture operations of the running application: the screenshot tool is this program
// started again with --screencapture; finished captures go to the editor, a floating window
// or an upload. Recording and the device captures stay with their stand-ins.

#include "app/entry/CaptureOperations.h"
#include "capture/AndroidScreenshot.h"
#include "capture/IosScreenshot.h"
#include "capture/QrCodeReader.h"
#include "capture/ScreenshotCapture.h"

#include <memory>

namespace sv {

// The status items of the device captures: each shows its title, "" removes it.
struct DeviceStatusItems {
    std::function<void(const QString& title)> android{};
    std::function<void(const QString& title)> ios{};
};
struct DeviceCaptures {
    std::shared_ptr<QrCodeReader> qrCodeReader{};
    std::shared_ptr<AndroidScreenshot> android{};
    std::shared_ptr<IosScreenshot> ios{};
};

class ScreenshotOperations final : public CaptureOperations {
public:
    using StatusItems = DeviceStatusItems;
    using Devices = DeviceCaptures;
    ScreenshotOperations(std::shared_ptr<ScreenshotCapture> capture, Devices devices = {});

    // Installs them as the shared capture operations, the tool being `program`.
    static void install(const QString& program, std::shared_ptr<CaptureRouting> routing,
                        StatusItems statusItems = {});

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
    Devices m_devices;
};

} // namespace sv
