#include "app/ScreenshotOperations.h"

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
                                           std::shared_ptr<QrCodeReader> qrCodeReader)
    : m_capture(std::move(capture))
    , m_qrCodeReader(std::move(qrCodeReader)) {}

void ScreenshotOperations::install(const QString& program,
                                   std::shared_ptr<CaptureRouting> routing) {
    auto capture = std::make_shared<ScreenshotCapture>(
        std::move(routing), ScreenshotCapture::childProcessTool(program), Keyring::shared());
    auto qr = std::make_shared<QrCodeReader>(
        QrCodeReader::Services{.tool = ScreenshotCapture::childProcessTool(program)});
    CaptureOperations::setShared(
        std::make_shared<ScreenshotOperations>(std::move(capture), std::move(qr)));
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

Status ScreenshotOperations::toggleScreenRecording() {
    return stillUnavailable();
}
Status ScreenshotOperations::openScreenRecordingWindow() {
    return stillUnavailable();
}
Status ScreenshotOperations::captureAndroidScreenshot() {
    return stillUnavailable();
}
Status ScreenshotOperations::captureiOSScreenshot() {
    return stillUnavailable();
}
Status ScreenshotOperations::captureFromDevice() {
    return stillUnavailable();
}
Status ScreenshotOperations::readQrcodeFromClipboard() {
    if (!m_qrCodeReader)
        return stillUnavailable();
    if (!canRecordScreen()) {
        SV_LOG_WARNING(noScreen().message);
        return noScreen();
    }
    m_qrCodeReader->readQrcodeFromClipboard(false);
    return {};
}

} // namespace sv
