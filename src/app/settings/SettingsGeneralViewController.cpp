#include "app/settings/SettingsGeneralViewController.h"

#include "app/entry/ControlGrants.h"
#include "app/settings/DiskCacheCleaner.h"
#include "app/settings/SettingsPagesTexts.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/ShellQuote.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/legacy/CliToolInstaller.h"
#include "store/services/AppLogging.h"
#include "store/services/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace sv {

namespace {

namespace texts = settingspagetexts;

const QString kNotifications = QStringLiteral("notifications");
const QString kNotificationSound = QStringLiteral("notificationSound");
const QString kDisableHelp = QStringLiteral("disableHelp");
const QString kLargeType = QStringLiteral("largeTypeShortenedUrlsOnScreen");
const QString kDockIcon = QStringLiteral("showDockIcon");
const QString kControl = QStringLiteral("externalAppIsAllowedToControlSkyvessel");
const QString kShortenerCache = QStringLiteral("shortenerCache");
const QString kSettingsWindow = QStringLiteral("settings");

void showAlert(const AppSettingsPageServices& services, const Alert& alert,
               AlertService::Completion completion = {}) {
    if (services.shell.alerts)
        services.shell.alerts->show(alert, std::move(completion));
    else
        SV_LOG_WARNING(QStringLiteral("No alert service for %1").arg(alert.identifier));
}

} // namespace

SettingsGeneralViewController::SettingsGeneralViewController(AppSettingsPageServices services,
                                                             QObject* parent)
    : WindowModel(texts::generalTitle(), QSize(620, kDesignHeight), parent)
    , m_services(std::move(services))
    , m_clipboard(new ShortcutRecorderModel(QStringLiteral("pasteboardUploadShortcut"),
                                            QStringLiteral("Shortcut for Uploading from Clipboard"),
                                            this))
    , m_recording(new ShortcutRecorderModel(QStringLiteral("screenRecordingShortcut"),
                                            QStringLiteral("Shortcut for Screen Recording"), this))
    , m_note(new ShortcutRecorderModel(QStringLiteral("composeNoteShortcut"),
                                       QStringLiteral("Shortcut for Compose Note"), this))
    , m_dockTimer(new QTimer(this)) {
    m_dockTimer->setSingleShot(true);
    m_dockTimer->setInterval(300);
    connect(m_dockTimer, &QTimer::timeout, this, [this] {
        if (m_services.updateDockIconState)
            m_services.updateDockIconState();
    });
    m_clipboard->setObjectName(QStringLiteral("shortcut_clipboard"));
    m_recording->setObjectName(QStringLiteral("shortcut_screenrecording"));
    m_note->setObjectName(QStringLiteral("shortcut_note"));
    QPointer<SettingsGeneralViewController> self(this);
    m_ffmpegObserver = std::make_unique<ScopedObserver>(notes::FfmpegInstallationStatusUpdate,
                                                        [self](const Notification&) {
                                                            dispatch::mainOrNow([self] {
                                                                if (self)
                                                                    self->reloadFfmpegButton();
                                                            });
                                                        });
    updateSettings();
}

SettingsGeneralViewController::~SettingsGeneralViewController() = default;

void SettingsGeneralViewController::updateSettings() {
    m_loading = true;
    const UserDefaults& defaults = UserDefaults::standard();
    const SecureDefaults& secure = SecureDefaults::standard();
    m_sound = defaults.boolForKey(kNotificationSound) ? 1 : 0;
    m_notifications = !secure.boolForKey(kNotifications);
    m_tips = !defaults.boolForKey(kDisableHelp);
    m_largeType = defaults.boolForKey(kLargeType);
    m_dockIcon = defaults.boolForKey(kDockIcon);
    m_control = secure.boolForKey(kControl);
    m_tracking = AppLogging::shared().isAllowed();
    m_loading = false;
    Q_EMIT settingsChanged();

    // The entry is read off the main thread; the box follows when the answer is back.
    if (m_services.readStartAtLogin) {
        QPointer<SettingsGeneralViewController> self(this);
        auto read = m_services.readStartAtLogin;
        dispatch::global(dispatch::QoS::Default, [self, read] {
            const bool on = read();
            dispatch::main([self, on] {
                if (!self)
                    return;
                self->m_startAtLogin = on;
                self->m_startAtLoginKnown = true;
                Q_EMIT self->startAtLoginChanged();
            });
        });
    }
    Q_EMIT cliChanged();
    reloadFfmpegButton();
}

void SettingsGeneralViewController::setNotifications(bool on) {
    if (m_notifications == on)
        return;
    m_notifications = on;
    save();
}

void SettingsGeneralViewController::setNotificationSound(int index) {
    index = index == 1 ? 1 : 0;
    if (m_sound == index)
        return;
    m_sound = index;
    save();
}

void SettingsGeneralViewController::setTips(bool on) {
    if (m_tips == on)
        return;
    m_tips = on;
    save();
}

void SettingsGeneralViewController::setLargeType(bool on) {
    if (m_largeType == on)
        return;
    m_largeType = on;
    save();
}

void SettingsGeneralViewController::setDockIcon(bool on) {
    if (m_dockIcon == on)
        return;
    m_dockIcon = on;
    save();
}

void SettingsGeneralViewController::setControlByOtherApps(bool on) {
    if (m_control == on)
        return;
    m_control = on;
    save();
}

void SettingsGeneralViewController::setTracking(bool on) {
    if (m_tracking == on)
        return;
    m_tracking = on;
    save();
}

// Only a change of this box writes the entry: a save made while the entry was still being read
// must not turn launch at login off.
void SettingsGeneralViewController::setStartAtLogin(bool on) {
    if (m_startAtLogin == on && m_startAtLoginKnown)
        return;
    m_startAtLogin = on;
    m_startAtLoginKnown = true;
    Q_EMIT startAtLoginChanged();
    if (m_services.writeStartAtLogin) {
        auto write = m_services.writeStartAtLogin;
        dispatch::global(dispatch::QoS::Default, [write, on] { write(on); });
    }
}

void SettingsGeneralViewController::save() {
    if (m_loading)
        return;
    AppLogging::shared().setIsAllowed(m_tracking);
    AppLogging::shared().initializeIfAllowed();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(kDisableHelp, !m_tips);
    defaults.setBool(kDockIcon, m_dockIcon);
    defaults.setBool(kLargeType, m_largeType);
    SecureDefaults& secure = SecureDefaults::standard();
    for (const auto& [key, value] :
         {std::pair{kNotifications, !m_notifications}, std::pair{kControl, m_control}})
        if (const Status stored = secure.setBool(key, value); !stored)
            SV_LOG_ERROR(QStringLiteral("Could not store %1: %2").arg(key, stored.error().message));
    defaults.setBool(kNotificationSound, m_sound == 1);
    if (const Status synced = defaults.synchronize(); !synced)
        SV_LOG_ERROR(synced.error().message);
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    if (m_services.reloadObserverStatus)
        m_services.reloadObserverStatus();
    // On: once, a moment after the last of quick changes; off: at once, the icon plain again.
    if (m_dockIcon) {
        m_dockTimer->start();
    } else {
        m_dockTimer->stop();
        if (m_services.updateDockIconState)
            m_services.updateDockIconState();
    }
    Q_EMIT settingsChanged();
}

// ---- command-line tool

QString SettingsGeneralViewController::cliProgramPath() {
    return CliToolInstaller::programPath();
}

bool SettingsGeneralViewController::isCliInstalled() {
    return QFileInfo::exists(cliLinkPath()) || QFileInfo(cliLinkPath()).isSymLink();
}

QStringList SettingsGeneralViewController::installCommands(const QString& programPath) {
    return {QStringLiteral("sudo mkdir -p /usr/local/bin"),
            QStringLiteral("sudo ln -s %1 %2").arg(shellQuote(programPath), cliLinkPath())};
}

QStringList SettingsGeneralViewController::uninstallCommands() {
    return {QStringLiteral("sudo unlink %1").arg(cliLinkPath())};
}

QString SettingsGeneralViewController::cliButtonTitle() const {
    return isCliInstalled() ? texts::cliUninstall() : texts::cliInstall();
}

void SettingsGeneralViewController::showSheet(const QString& identifier, const QString& title,
                                              const QString& text, const QStringList& copied) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.style = AlertStyle::Informational;
    alert.window = kSettingsWindow;
    alert.buttons = {texts::copyToClipboard(), texts::close()};
    alert.defaultButton = 1;
    alert.selectableTexts = copied;
    QPointer<SettingsGeneralViewController> self(this);
    auto clipboard = m_services.shell.clipboard;
    showAlert(m_services, alert, [self, clipboard, copied](const AlertResponse& response) {
        if (response.buttonIndex == 0 && clipboard) {
            clipboard->clear();
            clipboard->setText(copied.join(QLatin1Char('\n')));
        }
        if (self)
            Q_EMIT self->cliChanged();
    });
}

void SettingsGeneralViewController::cliAction() {
    if (isCliInstalled()) {
        const QStringList commands = uninstallCommands();
        showSheet(QStringLiteral("cliUninstallInstructions"), texts::uninstallInstructionsTitle(),
                  texts::uninstallInstructionsText(commands.join(QLatin1Char('\n'))), commands);
    } else {
        const QStringList commands = installCommands(cliProgramPath());
        showSheet(QStringLiteral("cliInstallInstructions"), texts::installInstructionsTitle(),
                  texts::installInstructionsText(commands.join(QLatin1Char('\n'))), commands);
    }
}

void SettingsGeneralViewController::cliHelp() {
    m_services.shell.urls->open(settingsaddresses::cliHelp());
}

// ---- ffmpeg

void SettingsGeneralViewController::reloadFfmpegButton() {
    QString path;
    const FfmpegStatus status =
        m_services.ffmpegStatus ? m_services.ffmpegStatus(&path) : FfmpegMissing;
    if (status == FfmpegMissing) {
        m_ffmpegEnabled = true;
        m_ffmpegTitle = texts::ffmpegInstall();
        m_ffmpegPath.clear();
        m_ffmpegLabel = texts::ffmpegMissingLine();
    } else {
        m_ffmpegEnabled = false;
        m_ffmpegTitle = texts::ffmpegInstalled();
        m_ffmpegPath = path;
        m_ffmpegLabel = texts::ffmpegInstalledLine();
    }
    Q_EMIT ffmpegChanged();
}

void SettingsGeneralViewController::installFfmpeg() {
    if (m_services.installFfmpeg)
        m_services.installFfmpeg();
}

void SettingsGeneralViewController::ffmpegHelp() {
    m_services.shell.urls->open(settingsaddresses::ffmpegHelp());
}

void SettingsGeneralViewController::trackingHelp() {
    m_services.shell.urls->open(settingsaddresses::trackingHelp());
}

void SettingsGeneralViewController::apiHelp() {
    m_services.shell.urls->open(settingsaddresses::integrationsHelp());
}

// ---- clean-ups

void SettingsGeneralViewController::clearShortenerCache() {
    UserDefaults::standard().setObject(kShortenerCache, Dict{});
    Alert alert;
    alert.identifier = QStringLiteral("shortenerCacheCleared");
    alert.title = texts::shortenerCacheCleared();
    alert.buttons = {texts::close()};
    alert.style = AlertStyle::Informational;
    alert.window = kSettingsWindow;
    showAlert(m_services, alert);
}

void SettingsGeneralViewController::resetControlApps() {
    controlgrants::reset();
    Alert alert;
    alert.identifier = QStringLiteral("controlAppsReset");
    alert.title = texts::controlAppsReset();
    alert.buttons = {texts::close()};
    alert.style = AlertStyle::Informational;
    alert.window = kSettingsWindow;
    showAlert(m_services, alert);
}

void SettingsGeneralViewController::clearDiskCache() {
    Alert alert;
    alert.identifier = QStringLiteral("clearDiskCache");
    alert.title = texts::clearDiskCacheQuestion();
    alert.text = texts::clearDiskCacheInfo();
    alert.buttons = {texts::cancel(), texts::clearCacheButton()};
    alert.defaultButton = 0;
    alert.window = kSettingsWindow;
    QPointer<SettingsGeneralViewController> self(this);
    showAlert(m_services, alert, [self](const AlertResponse& response) {
        if (self && response.buttonIndex == 1)
            self->clearDiskCacheNow();
    });
}

void SettingsGeneralViewController::clearDiskCacheNow() {
    const Result<QString> folder = FileManagerExtensions::applicationSupportDirectory();
    const bool recording = m_services.recordingRuns && m_services.recordingRuns();
    Result<DiskCacheCleaner::Report> report =
        folder ? DiskCacheCleaner(*folder, DiskCacheCleaner::filesInUse(recording)).clean()
               : Result<DiskCacheCleaner::Report>(folder.error());
    Alert alert;
    alert.buttons = {texts::close()};
    if (!report) {
        alert.identifier = QStringLiteral("diskCacheListFailed");
        alert.title = texts::diskCacheListFailed();
        alert.text = report.error().message;
        alert.style = AlertStyle::Critical;
    } else {
        alert.identifier = QStringLiteral("diskCacheCleared");
        alert.title = texts::diskCacheCleared();
        alert.style = AlertStyle::Informational;
    }
    showAlert(m_services, alert);
}

// ---- other pages

void SettingsGeneralViewController::showPermissions() {
    if (m_services.openSettingsAt)
        m_services.openSettingsAt(4);
}

void SettingsGeneralViewController::showShortcuts() {
    if (m_services.openSettingsAt)
        m_services.openSettingsAt(3);
}

void SettingsGeneralViewController::showPreferences() {
    NotificationCenter::defaultCenter().post(notes::kWizardClose);
    if (m_services.openSettings)
        m_services.openSettings();
}

void SettingsGeneralViewController::startUsingSkyvessel() {
    NotificationCenter::defaultCenter().post(notes::kWizardClose);
}

void SettingsGeneralViewController::showExtras() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(notes::SettingsSplitViewControllerChange,
                {{notes::SettingsSplitViewControllerChangeKey, QStringLiteral("VC_Extras")}}, this);
    center.post(notes::SettingsSplitViewControllerReset, {}, this);
}

} // namespace sv
