#pragma once

// Screenshots of a connected iPhone or iPad through libimobiledevice's programs: the devices
// from `idevice_id -l` with their names from `idevice_id UDID`, one picked (a chooser when there
// are several, the last one used preselected), and one still from `idevicescreenshot -u UDID
// PATH`, tried twice (the second two seconds after a failed first). A capture that has not
// ended ten seconds after it started is aborted with the failure alert, its program stopped.
// The still (TIFF or PNG, as the device gives it) is stored as PNG in the support folder as
// "iOS-Screen-Shot-….png" and routed like any screenshot. The device must be paired (trusted)
// and its screenshot service available (a mounted developer disk image), otherwise the capture
// ends in the failure alert. Main thread; programs run on a background queue.

#include "capture/ScreenshotCapture.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/ProcessRunner.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace sv {

struct IosDevice {
    QString udid;
    QString name;
};

// The device side: listing and one still. Both block (background queues only).
class IosDeviceTool {
public:
    virtual ~IosDeviceTool() = default;
    virtual Result<QList<IosDevice>> listDevices() = 0;
    // Writes the still to `path`; fails (or leaves no file) when none could be taken.
    virtual Status screenshot(const QString& udid, const QString& path,
                              std::chrono::milliseconds timeout) = 0;
};

// libimobiledevice's programs, found on PATH.
class LibimobiledeviceTool final : public IosDeviceTool {
public:
    Result<QList<IosDevice>> listDevices() override;
    Status screenshot(const QString& udid, const QString& path,
                      std::chrono::milliseconds timeout) override;
};

class IosScreenshot : public std::enable_shared_from_this<IosScreenshot> {
public:
    struct Services {
        std::shared_ptr<CaptureRouting> routing;
        std::shared_ptr<IosDeviceTool> tool{}; // default: LibimobiledeviceTool
        std::function<void(const QString& title)> statusItem{};
        std::chrono::milliseconds abortAfter{10000};
        std::chrono::milliseconds firstStillAfter{1000};
        std::chrono::milliseconds secondStillAfter{2000};
        std::chrono::milliseconds endAfter{1000};
    };
    explicit IosScreenshot(Services services);
    ~IosScreenshot();

    // captureiOSScreenshot — main thread; returns at once.
    void captureiOSScreenshot();
    bool isRunning() const { return m_running; }
    // True from the start of a capture until its end step removed the status item.
    bool hasSession() const { return m_session != 0; }

    // The still's bytes as PNG: a PNG kept as it is, another picture (TIFF) re-encoded; empty
    // when they are no picture.
    static QByteArray asPng(const QByteArray& bytes);

private:
    void captureiOSScreenshotFromDevice(const IosDevice& device);
    void captureStill(quint64 session, const IosDevice& device, bool second);
    void saveAndUploadiOSCapture(const QByteArray& png);
    void failedToCaptureiOSScreenshot();
    void abortiOSCapture(quint64 session);
    void stopiOSCaptureSession();
    void cancelAbortTimer();

    Services m_services;
    bool m_running = false;
    quint64 m_session = 0; // the capture under way; 0 when none
    quint64 m_lastSession = 0;
    std::chrono::steady_clock::time_point m_deadline;
    QTimer* m_abortTimer = nullptr;
    bool m_stopping = false; // the session's end step is pending
    std::unique_ptr<ScopedObserver> m_stopObserver;
};

} // namespace sv
