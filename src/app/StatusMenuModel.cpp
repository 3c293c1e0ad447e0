#include "app/StatusMenuModel.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "app/entry/CaptureOperations.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QFileInfo>
#include <QTimer>
#include <functional>

namespace sv {

StatusMenuModel::StatusMenuModel(QObject* parent) : QObject(parent) {}

const QList<StatusMenuItem>& StatusMenuModel::items() {
    static const QList<StatusMenuItem> menu = {
        {QStringLiteral("upload-file"), QStringLiteral("Upload File…")},
        {QStringLiteral("upload-clipboard"), QStringLiteral("Upload Clipboard")},
        {QStringLiteral("upload-selection"), QStringLiteral("Upload Copied Files")},
        {},
        {QStringLiteral("capture-fullscreen"), QStringLiteral("Capture Screen")},
        {QStringLiteral("capture-selection"), QStringLiteral("Capture Selection")},
        {QStringLiteral("capture-window"), QStringLiteral("Capture Window")},
        {QStringLiteral("capture-pretty"), QStringLiteral("Capture Pretty Screenshot")},
        {QStringLiteral("capture-countdown"), QStringLiteral("Capture Selection in 3 Seconds")},
        {QStringLiteral("capture-annotate"), QStringLiteral("Capture & Annotate")},
        {},
        {QStringLiteral("whats-new"), QStringLiteral("What's New")},
        {QStringLiteral("changelog"), QStringLiteral("Changelog")},
        {QStringLiteral("help"), QStringLiteral("Help")},
        {QStringLiteral("log-files"), QStringLiteral("Show Log Files")},
        {QStringLiteral("about"), QStringLiteral("About Skyvessel")},
        {},
        {QStringLiteral("quit"), QStringLiteral("Quit Skyvessel")},
    };
    return menu;
}

bool StatusMenuModel::hasItem(const QString& name) {
    if (name.isEmpty())
        return false;
    for (const StatusMenuItem& item : items())
        if (item.name == name)
            return true;
    return false;
}

bool StatusMenuModel::triggerCapture(const QString& name) {
    // The delays let the menu close before the screen is read.
    auto later = [this](int ms, std::function<void()> run) { QTimer::singleShot(ms, this, std::move(run)); };
    if (name == QLatin1String("capture-fullscreen"))
        later(500, [] { CaptureOperations::shared().captureAndUploadScreenshot(false, false, false, false); });
    else if (name == QLatin1String("capture-selection"))
        later(250, [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, false, false); });
    else if (name == QLatin1String("capture-window"))
        later(0, [] { CaptureOperations::shared().captureAndUploadScreenshot(false, true, false, false); });
    else if (name == QLatin1String("capture-pretty"))
        later(250, [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, true, false); });
    else if (name == QLatin1String("capture-countdown"))
        later(250, [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, false, true); });
    else if (name == QLatin1String("capture-annotate"))
        later(250, [] { CaptureOperations::shared().captureAndAnnotate(); });
    else
        return false;
    return true;
}

bool StatusMenuModel::trigger(const QString& name) {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    auto& center = NotificationCenter::defaultCenter();
    if (name == QLatin1String("upload-file"))
        Q_EMIT chooseFileRequested();
    else if (name == QLatin1String("upload-clipboard"))
        center.post(notes::uploadClipboard);
    else if (name == QLatin1String("upload-selection"))
        center.post(notes::uploadFinderSelection);
    else if (name.startsWith(QLatin1String("capture-")) && triggerCapture(name))
        ;
    else if (name == QLatin1String("whats-new") && delegate)
        delegate->openWhatsNewWindow();
    else if (name == QLatin1String("about") && delegate)
        delegate->openAboutWindow();
    else if (name == QLatin1String("log-files") && delegate)
        delegate->openLogFileDirectoryInFinder();
    else if (name == QLatin1String("changelog") && delegate)
        delegate->openUrl(VXAppController::changelogURL());
    else if (name == QLatin1String("help") && delegate)
        delegate->openUrl(VXAppController::helpURL());
    else if (name == QLatin1String("quit"))
        Q_EMIT quitRequested();
    else {
        SV_LOG_WARNING(QStringLiteral("No status-menu action is named \"%1\"").arg(name));
        return false;
    }
    return true;
}

void StatusMenuModel::uploadChosenFile(const QString& path) {
    SV_LOG_INFO(QStringLiteral("File to Upload: %1").arg(path));
    if (!path.isEmpty() && QFileInfo::exists(path))
        VXAppController::uploadFiles({QFileInfo(path).absoluteFilePath()}, false);
}

} // namespace sv
