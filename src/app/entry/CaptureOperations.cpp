#include "app/entry/CaptureOperations.h"

#include "platform/Log.h"

#include <mutex>

namespace sv {

namespace {

class UnavailableCapture final : public CaptureOperations {
public:
    Status captureAndUploadScreenshot(bool, bool, bool, bool) override { return refuse(); }
    Status captureAndAnnotate() override { return refuse(); }
    Status toggleScreenRecording() override { return refuse(); }
    Status openScreenRecordingWindow() override { return refuse(); }
    Status captureAndroidScreenshot() override { return refuse(); }
    Status captureiOSScreenshot() override { return refuse(); }
    Status captureFromDevice() override { return refuse(); }
    Status readQrcodeFromClipboard() override { return refuse(); }

private:
    static Status refuse() {
        SV_LOG_WARNING(notAvailable().message);
        return notAvailable();
    }
};

std::mutex g_mutex;
std::shared_ptr<CaptureOperations> g_operations;

} // namespace

CaptureOperations& CaptureOperations::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_operations)
        g_operations = std::make_shared<UnavailableCapture>();
    return *g_operations;
}

void CaptureOperations::setShared(std::shared_ptr<CaptureOperations> operations) {
    std::lock_guard lock(g_mutex);
    // The one handed out before stays alive for callers that still hold it.
    static std::vector<std::shared_ptr<CaptureOperations>> retired;
    if (g_operations)
        retired.push_back(g_operations);
    g_operations = std::move(operations);
}

Error CaptureOperations::notAvailable() {
    return makeError(
        QStringLiteral("net.lumeno.Skyvessel.Capture"), 1,
        QStringLiteral("Capturing the screen is not available in this version of Skyvessel."));
}

} // namespace sv
