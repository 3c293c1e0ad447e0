#include "app/ScreenshotOperations.h"

#include "app/VXAppDelegate.h"
#include "app/WindowOpeners.h"
#include "platform/Keyring.h"
#include "platform/Log.h"

namespace sv {

namespace {

Error noScreen() {
    return makeError(
        QStringLiteral("net.lumeno.Skyvessel.Capture"), 2,
        QStringLiteral("Skyvessel cannot read the screen: there is no X display and no desktop "
                       "screenshot portal."));
}

Status stillUnavailable() {
    SV_LOG_WARNING(CaptureOperations::notAvailable().message);
    return CaptureOperations::notAvailable();
}

} // namespace

ScreenshotOperations::ScreenshotOperations(std::shared_ptr<ScreenshotCapture> capture,
                                           Devices devices)
    : m_capture(std::move(capture))
    , m_devices(std::move(devices)) {}

void ScreenshotOperations::install(const QString& program, std::shared_ptr<CaptureRouting> routing,
                                   StatusItems statusItems) {
    Devices devices;
    devices.qrCodeReader = std::make_shared<QrCodeReader>(
        QrCodeReader::Services{.tool = ScreenshotCapture::childProcessTool(program)});
    devices.android = std::make_shared<AndroidScreenshot>(
        AndroidScreenshot::Services{.routing = routing, .statusItem = statusItems.android});
    devices.ios = std::make_shared<IosScreenshot>(
        IosScreenshot::Services{.routing = routing, .statusItem = statusItems.ios});
    auto capture = std::make_shared<ScreenshotCapture>(
        std::move(routing), ScreenshotCapture::childProcessTool(program), Keyring::shared());
    CaptureOperations::setShared(
        std::make_shared<ScreenshotOperations>(std::move(capture), std::move(devices)));
}

bool ScreenshotOperations::canRecordScreen() {
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return true; // the portal asks the user itself
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

Status ScreenshotOperations::captureAndUploadScreenshot(bool selection, bool window, bool pretty,
                                                        bool timeout) {
    if (!canRecordScreen()) {
        SV_LOG_WARNING(noScreen().message);
        return noScreen();
    }
    m_capture->captureAndUploadScreenshot(selection, window, pretty, timeout);
    return {};
}

Status ScreenshotOperations::captureAndAnnotate() {
    if (!canRecordScreen()) {
        SV_LOG_WARNING(noScreen().message);
        return noScreen();
    }
    m_capture->captureAndAnnotate();
    return {};
}

// Recording → stop; the control window shows a choice → start; otherwise open the window.
Status ScreenshotOperations::toggleScreenRecording() {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    if (!delegate)
        return stillUnavailable();
    if (VXScreenCapture* controller = delegate->screenRecording()) {
        if (controller->isRecording()) {
            controller->stopRecording();
            return {};
        }
        if (controller->isStarting())
            return {}; // a start under way: a second one would open a second session
        if (controller->windowVisible()) {
            controller->startRecording();
            return {};
        }
    }
    delegate->openScreenRecordingWindow();
    return {};
}
Status ScreenshotOperations::openScreenRecordingWindow() {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    if (!delegate)
        return stillUnavailable();
    delegate->openScreenRecordingWindow();
    return {};
}
Status ScreenshotOperations::captureAndroidScreenshot() {
    if (!m_devices.android)
        return stillUnavailable();
    m_devices.android->captureAndroidScreenshot();
    return {};
}
Status ScreenshotOperations::captureiOSScreenshot() {
    if (!m_devices.ios)
        return stillUnavailable();
    m_devices.ios->captureiOSScreenshot();
    return {};
}
Status ScreenshotOperations::captureFromDevice() {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    if (!delegate)
        return stillUnavailable();
    delegate->windows().open(windows::importDevice);
    return {};
}
Status ScreenshotOperations::readQrcodeFromClipboard() {
    if (!m_devices.qrCodeReader)
        return stillUnavailable();
    if (!canRecordScreen()) {
        SV_LOG_WARNING(noScreen().message);
        return noScreen();
    }
    m_devices.qrCodeReader->readQrcodeFromClipboard(false);
    return {};
}

} // namespace sv
