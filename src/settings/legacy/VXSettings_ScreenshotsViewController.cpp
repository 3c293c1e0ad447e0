#include "settings/legacy/VXSettings_ScreenshotsViewController.h"

#include "capture/AnnotationLaunch.h"
#include "platform/AlertService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UserDefaults.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/OlderSettingsTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace sv {

namespace {

namespace texts = oldermediatexts;

const QString kAnnotateApp = QStringLiteral("annotate_app");
const QString kFormat = QStringLiteral("screenshot_format");
const QString kDownscale = QStringLiteral("screenshot_downscale");
constexpr qint64 kFirstEditorId = 2;
constexpr qint64 kLastEditorId = 5;

int itemOf(qint64 stored, qsizetype count) {
    return stored >= 0 && stored < count ? int(stored) : -1;
}

ShortcutRecorderModel* recorder(const char* name, const char* key, const QString& label,
                                QObject* parent) {
    auto* model = new ShortcutRecorderModel(QString::fromLatin1(key), label, parent);
    model->setObjectName(QString::fromLatin1(name));
    return model;
}

} // namespace

VXSettings_ScreenshotsViewController::VXSettings_ScreenshotsViewController(
    OlderScreenshotsPaneServices services, QObject* parent)
    : WindowModel(oldersettingstexts::paneTitle(3), QSize(560, 380), parent)
    , m_services(std::move(services))
    , m_captureScreen(
          recorder("captureScreen", "captureScreenShortcut", texts::captureScreen(), this))
    , m_captureSelection(
          recorder("captureSelection", "captureSelectionShortcut", texts::captureSelection(), this))
    , m_captureAnnotate(
          recorder("captureAnnotate", "captureAnnotateShortcut", texts::captureAnnotate(), this)) {
    if (!m_services.filePanel)
        m_services.filePanel = FilePanel::shared();
    m_annotateItems = texts::annotateItems();
    m_annotateEntries = QStringList(m_annotateItems.size(), QString());
    for (const desktopentry::Application& app :
         desktopentry::applicationsFor(QStringLiteral("image/png"))) {
        // Not this application itself.
        if (app.entry.startsWith(QLatin1String("net.lumeno.Skyvessel")))
            continue;
        m_annotateItems << app.name;
        m_annotateEntries << app.entry;
    }
    awakeFromNib();
}

VXSettings_ScreenshotsViewController::~VXSettings_ScreenshotsViewController() = default;

QStringList VXSettings_ScreenshotsViewController::formatSwitchItems() {
    return texts::formatItems();
}
QString VXSettings_ScreenshotsViewController::pathMissingToolTip() {
    return texts::pathMissing();
}

QString VXSettings_ScreenshotsViewController::screenshotDirectoryTitle() const {
    return m_directory.isEmpty() ? texts::noFolder() : m_directory;
}

QString VXSettings_ScreenshotsViewController::storedDirectory(const SecureDefaults& secure) {
    const QVariant stored = secure.object(kDirectoryKey);
    if (stored.typeId() != QMetaType::QString)
        return {};
    const QString path = stored.toString();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

void VXSettings_ScreenshotsViewController::awakeFromNib() {
    SecureDefaults& secure = m_services.pages.stores.secure;
    // Ids 0 and 1 are the first two items; an installed editor is kept as id 2 to 5 with its
    // desktop entry (as the current pane keeps those ids); any other id has no item here.
    const qint64 id = secure.integerForKey(kAnnotateApp);
    m_annotate = itemOf(id, texts::annotateItems().size());
    if (id >= kFirstEditorId && id <= kLastEditorId) {
        const QString entry =
            m_services.pages.stores.plain.stringForKey(AnnotationLaunch::desktopEntryKey(id));
        m_annotate = entry.isEmpty() ? -1 : int(m_annotateEntries.indexOf(entry));
    }
    m_format = itemOf(secure.integerForKey(kFormat), texts::formatItems().size());
    m_downscale = secure.boolForKey(kDownscale);
    m_removeScreenshot = secure.boolForKey(kRemoveKey);
    m_uploadScreenshots = secure.boolForKey(kEnabledKey);
    m_optionsEnabled = m_uploadScreenshots;
    // A value that is no path (a bookmark from another system) cannot be followed here: it
    // goes, as a bookmark that no longer resolves would. A path whose folder is missing stays
    // (an unmounted drive comes back); the pane shows it and the watch waits for it.
    m_directory = storedDirectory(secure);
    if (m_directory.isEmpty() && secure.contains(kDirectoryKey)) {
        SV_LOG_WARNING(QStringLiteral("The stored screenshot folder is no path; it is removed"));
        secure.remove(kDirectoryKey);
    }
    Q_EMIT valuesChanged();
    Q_EMIT folderChanged();
}

void VXSettings_ScreenshotsViewController::storeSecure(const QString& key, const QVariant& value) {
    if (const Status stored = m_services.pages.stores.secure.setObject(key, value); !stored)
        SV_LOG_ERROR(QStringLiteral("Could not store %1: %2").arg(key, stored.error().message));
}

void VXSettings_ScreenshotsViewController::flush() {
    if (const Status synced = m_services.pages.stores.plain.synchronize(); !synced)
        SV_LOG_ERROR(synced.error().message);
}

void VXSettings_ScreenshotsViewController::annotateSwitchAction(int item) {
    if (item < 0 || item >= m_annotateItems.size())
        return;
    m_annotate = item;
    qint64 id = item;
    if (const QString entry = m_annotateEntries.value(item); !entry.isEmpty()) {
        id = kFirstEditorId;
        m_services.pages.stores.plain.setString(AnnotationLaunch::desktopEntryKey(id), entry);
    }
    storeSecure(kAnnotateApp, id);
    flush();
    Q_EMIT valuesChanged();
}

void VXSettings_ScreenshotsViewController::formatSwitchAction(int item) {
    if (item < 0 || item >= texts::formatItems().size())
        return;
    m_format = item;
    storeSecure(kFormat, qint64(item));
    flush();
    Q_EMIT valuesChanged();
}

void VXSettings_ScreenshotsViewController::downscaleAction(bool on) {
    m_downscale = on;
    storeSecure(kDownscale, on);
    flush();
    Q_EMIT valuesChanged();
}

void VXSettings_ScreenshotsViewController::setUploadScreenshots(bool on) {
    m_uploadScreenshots = on;
    save();
}

void VXSettings_ScreenshotsViewController::setRemoveScreenshot(bool on) {
    m_removeScreenshot = on;
    save();
}

void VXSettings_ScreenshotsViewController::save() {
    // With legacy mode off the delete choice is kept as it was stored; the box only shows it.
    if (m_uploadScreenshots)
        storeSecure(kRemoveKey, m_removeScreenshot);
    m_optionsEnabled = m_uploadScreenshots;
    storeSecure(kEnabledKey, m_uploadScreenshots);
    flush();
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    if (m_services.pages.reloadObserverStatus)
        m_services.pages.reloadObserverStatus();
    Q_EMIT valuesChanged();
}

void VXSettings_ScreenshotsViewController::screenshotsFolder() {
    if (!m_uploadScreenshots)
        return;
    FilePanelRequest request;
    request.mode = FilePanelMode::ChooseFolder;
    request.title = texts::chooseFolderTitle();
    request.startFolder = QDir::home().filePath(QStringLiteral("Desktop"));
    request.showHidden = true;
    request.window = m_window;
    QPointer<VXSettings_ScreenshotsViewController> self(this);
    m_services.filePanel->present(request, [self](const QString& path) {
        if (self)
            self->folderChosen(path);
    });
}

void VXSettings_ScreenshotsViewController::refusal(const QString& why) {
    Alert alert;
    alert.identifier = QStringLiteral("legacyScreenshot.folder");
    alert.title = texts::unableToAccess();
    alert.text = why;
    alert.buttons = {texts::ok()};
    alert.window = m_window;
    if (m_services.pages.alerts)
        m_services.pages.alerts->show(alert);
    else
        SV_LOG_WARNING(why);
}

void VXSettings_ScreenshotsViewController::folderChosen(const QString& path) {
    if (path.isEmpty())
        return;
    SV_LOG_INFO(QStringLiteral("URL: %1").arg(path));
    const QFileInfo info(path);
    if (!info.isDir())
        return refusal(texts::notAFolder(path));
    if (!info.isReadable() || !info.isExecutable())
        return refusal(texts::notReadable(path));
    const QString folder = info.canonicalFilePath();
    if (const Status stored = m_services.pages.stores.secure.setString(kDirectoryKey, folder);
        !stored)
        return refusal(texts::notStored(stored.error().message));
    flush();
    m_directory = folder;
    Q_EMIT folderChanged();
    // The watch follows the new folder at once.
    if (m_uploadScreenshots && m_services.pages.reloadObserverStatus)
        m_services.pages.reloadObserverStatus();
}

void VXSettings_ScreenshotsViewController::openLegacyMode() {
    m_sheet = kLegacyModePanel;
    Q_EMIT sheetChanged();
    Q_EMIT sheetRequested(kLegacyModePanel);
}

void VXSettings_ScreenshotsViewController::closeLegacyMode() {
    save();
    m_sheet.clear();
    Q_EMIT sheetChanged();
    Q_EMIT endSheetRequested();
}

} // namespace sv
