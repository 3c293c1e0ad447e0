#include "app/StatusMenuModel.h"

#include "app/ShellTexts.h"
#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "app/WindowOpeners.h"
#include "app/entry/CaptureOperations.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/VXCoreDataService.h"

#include <QFileInfo>
#include <QTimer>
#include <functional>

namespace sv {

namespace {

// The items that open a window, with its opener name.
const QList<QPair<QString, QString>>& windowItems() {
    static const QList<QPair<QString, QString>> items = {
        {QStringLiteral("compose-note"), windows::composeNote},
        {QStringLiteral("history"), windows::history},
        {QStringLiteral("activity-log"), windows::activityLog},
        {QStringLiteral("settings"), windows::settings},
        {QStringLiteral("diagnostics"), windows::diagnostics},
    };
    return items;
}

QString connectionKey(const QString& name) {
    const QString prefix = QString::fromLatin1(StatusMenuModel::kConnectionPrefix);
    return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
}

} // namespace

StatusMenuModel::StatusMenuModel(QObject* parent) : QObject(parent) {}

const std::vector<MenuRow>& StatusMenuModel::items() {
    // The order of the status-item actions, with the windows that have no action of their own
    // next to their kin.
    static const std::vector<MenuRow> menu = {
        {QStringLiteral("upload-file"), QStringLiteral("Upload File…")},
        {QStringLiteral("upload-clipboard"), QStringLiteral("Upload Clipboard")},
        {QStringLiteral("upload-selection"), QStringLiteral("Upload Copied Files")},
        {},
        {QStringLiteral("capture-fullscreen"), QStringLiteral("Capture Screen")},
        {QStringLiteral("capture-selection"), QStringLiteral("Capture Selection")},
        {QStringLiteral("capture-countdown"), QStringLiteral("Capture Selection in 3 Seconds")},
        {QStringLiteral("capture-window"), QStringLiteral("Capture Window")},
        {QStringLiteral("capture-pretty"), QStringLiteral("Capture Pretty Screenshot")},
        {QStringLiteral("capture-annotate"), QStringLiteral("Capture & Annotate")},
        {},
        {QStringLiteral("compose-note"), QStringLiteral("Compose Note")},
        {},
        {QStringLiteral("history"), QStringLiteral("History")},
        {QStringLiteral("activity-log"), QStringLiteral("Activity Log")},
        {},
        {QStringLiteral("settings"), QStringLiteral("Settings…")},
        {QStringLiteral("about"), QStringLiteral("About Skyvessel")},
        {QStringLiteral("whats-new"), QStringLiteral("What's New")},
        {QStringLiteral("changelog"), QStringLiteral("Changelog")},
        {QStringLiteral("help"), QStringLiteral("Help")},
        {QStringLiteral("log-files"), QStringLiteral("Show Log Files")},
        {QStringLiteral("diagnostics"), QStringLiteral("Diagnostics")},
        {},
        {QStringLiteral("quit"), QStringLiteral("Quit Skyvessel")},
    };
    return menu;
}

std::vector<MenuRow> StatusMenuModel::rows() {
    std::vector<MenuRow> out = items();
    const List connections = VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted();
    if (connections.isEmpty())
        return out;
    MenuRow submenu{QStringLiteral("connections"), QStringLiteral("Default Connection")};
    const QString active = VXCoreDataService::sharedInstance().activeConnectionKey();
    for (const QVariant& entry : connections) {
        const Dict record = entry.toMap();
        MenuRow row{QString::fromLatin1(kConnectionPrefix) + dict::getString(record, QStringLiteral("key")),
                    dict::getString(record, QStringLiteral("name"))};
        row.checkable = true;
        row.checked = dict::getString(record, QStringLiteral("key")) == active;
        submenu.rows.push_back(row);
    }
    // After the note, before the windows.
    auto at = out.begin();
    for (; at != out.end(); ++at)
        if (at->name == QLatin1String("compose-note"))
            break;
    if (at != out.end())
        ++at;
    at = out.insert(at, MenuRow{});
    out.insert(at + 1, submenu);
    return out;
}

bool StatusMenuModel::hasItem(const QString& name) {
    return !title(name).isEmpty();
}

QString StatusMenuModel::title(const QString& name) {
    if (name.isEmpty())
        return {};
    for (const MenuRow& item : items())
        if (item.name == name)
            return item.title;
    return {};
}

QString StatusMenuModel::chooseFileTitle() {
    return shelltexts::selectFileToUpload();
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
    // Device screenshots: not menu items, run by name (hot keys, --action).
    else if (name == QLatin1String("capture-android"))
        later(0, [] { CaptureOperations::shared().captureAndroidScreenshot(); });
    else if (name == QLatin1String("capture-ios"))
        later(0, [] { CaptureOperations::shared().captureiOSScreenshot(); });
    else
        return false;
    return true;
}

bool StatusMenuModel::triggerWindow(const QString& name) {
    for (const auto& [item, window] : windowItems())
        if (item == name) {
            if (VXAppDelegate* delegate = VXAppDelegate::shared())
                delegate->windows().open(window);
            return true;
        }
    return false;
}

bool StatusMenuModel::trigger(const QString& name) {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    auto& center = NotificationCenter::defaultCenter();
    if (const QString key = connectionKey(name); !key.isEmpty()) {
        if (Status set = VXCoreDataService::sharedInstance().setActiveConnection(key); !set)
            SV_LOG_ERROR(QStringLiteral("The default connection could not be changed: %1").arg(set.error().message));
        return true;
    }
    if (name == QLatin1String("upload-file"))
        Q_EMIT chooseFileRequested();
    else if (name == QLatin1String("upload-clipboard"))
        center.post(notes::uploadClipboard);
    else if (name == QLatin1String("upload-selection"))
        center.post(notes::uploadFinderSelection);
    else if (name == QLatin1String("import-device"))
        CaptureOperations::shared().captureFromDevice();
    else if (name == QLatin1String("read-qr"))
        QTimer::singleShot(250, this, [] { CaptureOperations::shared().readQrcodeFromClipboard(); });
    else if (name.startsWith(QLatin1String("capture-")) && triggerCapture(name))
        ;
    else if (triggerWindow(name))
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
