#pragma once

// What one headless recording delivery needs: the upload road, alerts answered from the
// answers file, floating captures recorded without a window.

#include "Command.h"
#include "ToolAlerts.h"
#include "app/AppStartup.h"
#include "capture/FloatingCaptures.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "recording/RecordingIndicators.h"
#include "store/ActivityLog.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCoordinator.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <atomic>

namespace sv::tool {

// A floating capture as the placement sees it, without a window.
class RecordedFloatingWindow final : public FloatingWindow {
public:
    explicit RecordedFloatingWindow(QString path)
        : m_path(std::move(path)) {}
    QString path() const override { return m_path; }
    int height() const override { return 200; }
    int maximumWidth() const override { return 300; }
    QString screenName() const override { return QStringLiteral("svtool"); }
    void moveTo(const QPoint&) override {}
    void present() override {}
    void closeWindow() override {}

private:
    QString m_path;
};

// What one headless run needs: the upload road, alerts, the floating captures.
struct HeadlessRun {
    RecordingIndicators indicators;
    FloatingCaptures floating{
        [](const FloatingCaptures::Request& r) -> std::unique_ptr<FloatingWindow> {
            return std::make_unique<RecordedFloatingWindow>(r.path);
        },
        [] {
            return QList<FloatingScreen>{{QStringLiteral("svtool"), QRect(0, 0, 1920, 1080)}};
        }};
    bool quiet = false; // no "uploaded:" line (the caller prints JSON)
    bool uploading = false;
    bool uploaded = false;
    std::atomic<bool> finished{false}; // the upload's completion has run
    QString link;
    std::vector<std::shared_ptr<VXSSHUpload>> uploads;

    HeadlessRun() {
        AlertService::setShared(std::make_shared<ToolAlertService>());
        AppStartup::installUploadEnd();
        if (localbranch::enabledByEnvironment())
            localbranch::registerLocalFolderBranch();
    }
    void openFloating(const QString& path, FloatingCaptureType type, const QString& filename,
                      const QString& screen) {
        floating.open({path, type, filename, screen});
        if (!quiet)
            print(QStringLiteral("floating: %1").arg(path));
    }
    void startUpload(const std::shared_ptr<VXSSHUpload>& upload, const QString& path) {
        uploading = true;
        uploads.push_back(upload);
        upload->upload(path, QString(), false, false, [this](bool ok, const QString& l) {
            uploaded = ok;
            link = l;
            finished = true;
        });
    }
    // Waits for the road's end, then for the upload's clean-up; the exit status.
    // The ends are checked between events rather than awaited with exec() and quit(): an end
    // that came before the loop started would have quit nothing, and the run would hang.
    int wait(bool& ended) {
        QDeadlineTimer road(60 * 60 * 1000);
        while (!(ended && (!uploading || finished)) && !road.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        QDeadlineTimer limit(5 * 60 * 1000);
        while (UploadCoordinator::shared().isBusy() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        ActivityLog::sharedInstance().waitForPendingEvents();
        dispatch::waitForGlobalQueues();
        if (uploading && !uploaded)
            return fail(QStringLiteral("the upload failed (details in the log files in %1)")
                            .arg(paths::logFolder()));
        if (uploading && !quiet)
            print(QStringLiteral("uploaded: %1").arg(link));
        return 0;
    }
};

} // namespace sv::tool
