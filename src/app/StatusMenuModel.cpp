#include "app/StatusMenuModel.h"

#include "app/AppVersion.h"
#include "app/ShellTexts.h"
#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "app/WindowOpeners.h"
#include "app/entry/CaptureOperations.h"
#include "platform/DesktopSession.h"
#include "platform/ScreenCastPortal.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/AlertService.h"
#include "platform/Paths.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "capture/AnnotationLaunch.h"
#include "upload/UploadNaming.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <functional>

namespace sv {

namespace {

// The items that open a window, with its opener name.
const QList<QPair<QString, QString>>& windowItems() {
    static const QList<QPair<QString, QString>> items = {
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
    // The status item's menu, in its order; "…" on the items that ask for more (a file, a note).
    static const std::vector<MenuRow> menu = [] {
        std::vector<MenuRow> rows = {
        {QStringLiteral("capture-fullscreen"), QStringLiteral("Capture Fullscreen")},
        {QStringLiteral("capture-selection"), QStringLiteral("Capture Selection")},
        {QStringLiteral("capture-window"), QStringLiteral("Capture Window")},
        {QStringLiteral("capture-annotate"), QStringLiteral("Capture & Annotate")},
        {QStringLiteral("capture-pretty"), QStringLiteral("Capture Pretty Screenshot")},
        {QStringLiteral("capture-countdown"), QStringLiteral("Capture with 3s Countdown")},
        {QStringLiteral("capture-recording"), QStringLiteral("Capture Screen Recording")},
        {},
        {QStringLiteral("upload-file"), QStringLiteral("Upload File…")},
        {QStringLiteral("upload-clipboard"), QStringLiteral("Upload from Clipboard")},
        {QStringLiteral("compose-note"), QStringLiteral("Compose Note…")},
        {QStringLiteral("import-device"), QStringLiteral("Import from iOS Device")},
        {QStringLiteral("read-qr"), QStringLiteral("Read QR Code")},
        {QStringLiteral("annotate-image"), QStringLiteral("Annotate Image…")},
        {},
        {QStringLiteral("check-updates"), QStringLiteral("Check for Updates…")},
        {QStringLiteral("history"), QStringLiteral("Upload History")},
        {QStringLiteral("preferences"), QStringLiteral("Preferences")},
        {QStringLiteral("quit"), QStringLiteral("Quit Skyvessel")},
        };
        if (!appversion::kHasUpdater)
            std::erase_if(rows, [](const MenuRow& row) { return row.name == QLatin1String("check-updates"); });
        return rows;
    }();
    return menu;
}

const std::vector<MenuRow>& StatusMenuModel::otherItems() {
    // Reached by name (`skyvessel --action`, the desktop entry, the popover), not in the menu.
    static const std::vector<MenuRow> others = {
        {QStringLiteral("upload-selection"), QStringLiteral("Upload Copied Files")},
        {QStringLiteral("settings"), QStringLiteral("Settings…")},
        {QStringLiteral("activity-log"), QStringLiteral("Activity Log")},
        {QStringLiteral("about"), QStringLiteral("About Skyvessel")},
        {QStringLiteral("whats-new"), QStringLiteral("What's New")},
        {QStringLiteral("changelog"), QStringLiteral("Changelog")},
        {QStringLiteral("help"), QStringLiteral("Help")},
        {QStringLiteral("log-files"), QStringLiteral("Show Log Files")},
        {QStringLiteral("diagnostics"), QStringLiteral("Diagnostics")},
    };
    return others;
}

QString StatusMenuModel::shortcutKey(const QString& name) {
    static const QHash<QString, QString> keys = {
        {QStringLiteral("capture-fullscreen"), QStringLiteral("captureScreenShortcut")},
        {QStringLiteral("capture-selection"), QStringLiteral("captureSelectionShortcut")},
        {QStringLiteral("capture-window"), QStringLiteral("captureWindowShortcut")},
        {QStringLiteral("capture-annotate"), QStringLiteral("captureAnnotateShortcut")},
        {QStringLiteral("capture-pretty"), QStringLiteral("capturePrettyShortcut")},
        {QStringLiteral("capture-countdown"), QStringLiteral("captureCountdownShortcut")},
        {QStringLiteral("capture-recording"), QStringLiteral("screenRecordingShortcut")},
        {QStringLiteral("upload-clipboard"), QStringLiteral("pasteboardUploadShortcut")},
        {QStringLiteral("compose-note"), QStringLiteral("composeNoteShortcut")},
        {QStringLiteral("read-qr"), QStringLiteral("readQrcodeFromClipboardShortcut")},
        {QStringLiteral("history"), QStringLiteral("showHistoryWindowShortcut")},
    };
    return keys.value(name);
}

QString StatusMenuModel::keyEquivalentFor(const QString& defaultsKey) {
    if (defaultsKey.isEmpty())
        return {};
    const QByteArray data = UserDefaults::standard().dataForKey(defaultsKey);
    if (data.isEmpty())
        return {};
    // A value that is no shortcut archive shows no key equivalent.
    const Result<Shortcut> shortcut = Shortcut::unarchive(data);
    if (!shortcut || !shortcut->isValid())
        return {};
    QString text = shortcut->text();
    text.replace(QStringLiteral("Super"), QStringLiteral("Meta"));
    return text;
}

std::vector<MenuRow> StatusMenuModel::menuItems() {
    // Read once: a shortcut recorded later shows from the next start on.
    static const std::vector<MenuRow> menu = [] {
        std::vector<MenuRow> out = items();
        for (MenuRow& row : out) {
            row.keyEquivalent = keyEquivalentFor(shortcutKey(row.name));
            // A Wayland desktop records only through its screen-cast portal.
            if (row.name == QLatin1String("capture-recording") && DesktopSession::isWayland() &&
                DesktopSession::portals().screenCast == 0) {
                row.title = screencasttexts::menuNeedsPortal(row.title);
                row.enabled = false;
                row.toolTip = screencasttexts::noPortal();
            }
        }
        return out;
    }();
    return menu;
}

std::vector<MenuRow> StatusMenuModel::rows() {
    std::vector<MenuRow> out = menuItems();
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
    for (const auto* list : {&items(), &otherItems()})
        for (const MenuRow& item : *list)
            if (item.name == name)
                return item.title;
    return {};
}

QString StatusMenuModel::chooseFileTitle() {
    return shelltexts::selectFileToUpload();
}

QString StatusMenuModel::chooseFolderTitle() {
    return shelltexts::chooseFolder();
}

QString StatusMenuModel::chooseImageMessage() {
    return shelltexts::selectImageToAnnotate();
}

QStringList StatusMenuModel::imageTypes() {
    return {QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
            QStringLiteral("image/bmp"), QStringLiteral("image/tiff"), QStringLiteral("image/webp")};
}

bool StatusMenuModel::triggerCapture(const QString& name) {
    CaptureOperations* captures = &CaptureOperations::shared();
    std::function<void()> run;
    if (name == QLatin1String("capture-fullscreen"))
        run = [] { CaptureOperations::shared().captureAndUploadScreenshot(false, false, false, false); };
    else if (name == QLatin1String("capture-selection"))
        run = [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, false, false); };
    else if (name == QLatin1String("capture-window"))
        run = [] { CaptureOperations::shared().captureAndUploadScreenshot(false, true, false, false); };
    else if (name == QLatin1String("capture-pretty"))
        run = [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, true, false); };
    else if (name == QLatin1String("capture-countdown"))
        run = [] { CaptureOperations::shared().captureAndUploadScreenshot(true, false, false, true); };
    else if (name == QLatin1String("capture-annotate"))
        run = [] { CaptureOperations::shared().captureAndAnnotate(); };
    else if (name == QLatin1String("capture-recording")) {
        NotificationCenter::defaultCenter().post(notes::closePopover);
        captures->openScreenRecordingWindow();
        return true;
    } else if (name == QLatin1String("capture-android") || name == QLatin1String("capture-ios")) {
        // Device screenshots read no screen: not menu items, run by name (hot keys, --action).
        QTimer::singleShot(0, this, [android = name == QLatin1String("capture-android")] {
            if (android)
                CaptureOperations::shared().captureAndroidScreenshot();
            else
                CaptureOperations::shared().captureiOSScreenshot();
        });
        return true;
    } else
        return false;
    // The popover goes first; the screen is read once it has gone.
    NotificationCenter::defaultCenter().post(notes::closePopover);
    QTimer::singleShot(kCaptureDelayMs, this, std::move(run));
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
    if (name == QLatin1String("upload-file")) {
        Q_EMIT chooseFileRequested();
    } else if (name == QLatin1String("upload-clipboard")) {
        center.post(notes::closePopover);
        center.post(notes::uploadClipboard);
    } else if (name == QLatin1String("compose-note")) {
        center.post(notes::closePopover);
        QTimer::singleShot(0, this, [] {
            if (VXAppDelegate* d = VXAppDelegate::shared())
                d->windows().open(windows::composeNote);
        });
    } else if (name == QLatin1String("import-device")) {
        CaptureOperations::shared().captureFromDevice();
    } else if (name == QLatin1String("read-qr")) {
        QTimer::singleShot(0, this, [] { CaptureOperations::shared().readQrcodeFromClipboard(); });
    } else if (name == QLatin1String("annotate-image")) {
        QTimer::singleShot(0, this, [this] { Q_EMIT chooseImageRequested(); });
    } else if (name == QLatin1String("check-updates")) {
        if (delegate)
            delegate->windows().open(windows::settings);
        center.post(notes::SettingsSplitViewControllerSetIndex, Dict{{QStringLiteral("selectionIndex"), 10}});
    } else if (name == QLatin1String("preferences")) {
        if (delegate)
            delegate->windows().open(windows::settings);
    }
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

void StatusMenuModel::annotateChosenImage(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A copy of its own in the application folder: a file of that name already there (an
    // earlier image) is never annotated in its place.
    QString copy;
    if (auto folder = paths::applicationFolder()) {
        const QFileInfo chosen(path);
        const QString suffix = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
        for (int attempt = 0; attempt < 5 && copy.isEmpty(); ++attempt) {
            const QString target = QDir(*folder).filePath(
                QStringLiteral("%1-%2%3").arg(chosen.completeBaseName(), genRandStringLength(10), suffix));
            QFile source(path);
            QFile out(target);
            if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                continue;
            const QByteArray bytes = source.readAll();
            if (out.write(bytes) == bytes.size() && out.flush())
                copy = target;
            else
                out.remove();
        }
    }
    const QImage image(copy);
    if (copy.isEmpty() || image.isNull()) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        SV_LOG_WARNING(QStringLiteral("The image to annotate could not be read: %1").arg(path));
        Alert alert;
        alert.identifier = QStringLiteral("annotateImage.unreadable");
        alert.title = shelltexts::unableToOpenImage();
        alert.text = shelltexts::unableToOpenImageText();
        alert.buttons = {shelltexts::ok()};
        alert.style = AlertStyle::Warning;
        AlertService::shared()->show(alert);
        return;
    }
    AnnotationLaunch::skyvesselAnnotationWith(copy, image);
}

} // namespace sv
