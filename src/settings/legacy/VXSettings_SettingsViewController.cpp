#include "settings/legacy/VXSettings_SettingsViewController.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsPageServices.h"
#include "settings/legacy/CliToolInstaller.h"
#include "settings/legacy/OlderSettingsTexts.h"
#include "store/services/LaunchAtLoginController.h"

#include <QPointer>
#include <mutex>

namespace sv {

namespace {

namespace texts = oldersettingstexts;

const QString kFilenames = QStringLiteral("filenames");
const QString kMonochrome = QStringLiteral("monochrome");
const QString kShortener = QStringLiteral("shortener");
const QString kNotifications = QStringLiteral("notifications");
const QString kDisableHelp = QStringLiteral("disableHelp");
// The help article: a setting, the user guide's page when unset.
const QString kCliHelpKey = QStringLiteral("cliHelpURL");
const QString kCliHelpPath = QStringLiteral("/general/command-line-tool.html");

std::mutex g_hookMutex;
std::function<void(OlderGeneralPaneServices&)>& standardHook() {
    static std::function<void(OlderGeneralPaneServices&)> hook;
    return hook;
}

} // namespace

OlderGeneralPaneServices OlderGeneralPaneServices::standard() {
    OlderGeneralPaneServices s;
    const SettingsPageServices pages = SettingsPageServices::standard();
    s.alerts = pages.alerts ? pages.alerts : AlertService::shared();
    s.urls = pages.urls ? pages.urls : UrlOpener::shared();
    s.readStartAtLogin = [] {
        LaunchAtLoginController controller(VXSettings_SettingsViewController::kLoginItemIdentifier);
        return controller.startAtLogin();
    };
    s.writeStartAtLogin = [](bool on) {
        LaunchAtLoginController controller(VXSettings_SettingsViewController::kLoginItemIdentifier);
        controller.setStartAtLogin(on);
    };
    s.reloadObserverStatus = [] { SettingsPageServices::standard().reloadObserverStatus(); };
    s.cliSource = &CliToolInstaller::programPath;
    std::function<void(OlderGeneralPaneServices&)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = standardHook();
    }
    if (hook)
        hook(s);
    return s;
}

void OlderGeneralPaneServices::setStandardHook(std::function<void(OlderGeneralPaneServices&)> hook) {
    std::lock_guard lock(g_hookMutex);
    standardHook() = std::move(hook);
}

VXSettings_SettingsViewController::VXSettings_SettingsViewController(OlderGeneralPaneServices services,
                                                                     QObject* parent)
    : WindowModel(texts::paneTitle(0), QSize(560, 420), parent)
    , m_services(std::move(services))
    , m_shortcutView(new ShortcutRecorderModel(QStringLiteral("pasteboardUploadShortcut"),
                                               texts::clipboardShortcutAccessible(), this))
    , m_shortcutRecording(new ShortcutRecorderModel(QStringLiteral("screenRecordingShortcut"),
                                                    texts::recordingShortcutAccessible(), this))
    , m_shortcutComposeNote(new ShortcutRecorderModel(QStringLiteral("composeNoteShortcut"),
                                                      texts::noteShortcutAccessible(), this)) {
    m_shortcutView->setObjectName(QStringLiteral("shortcutView"));
    m_shortcutRecording->setObjectName(QStringLiteral("shortcutRecording"));
    m_shortcutComposeNote->setObjectName(QStringLiteral("shortcutComposeNote"));
    awakeFromNib();
}

VXSettings_SettingsViewController::~VXSettings_SettingsViewController() = default;

void VXSettings_SettingsViewController::awakeFromNib() {
    const SecureDefaults& secure = m_services.stores.secure;
    m_filenames = secure.boolForKey(kFilenames);
    m_monochrome = secure.boolForKey(kMonochrome);
    m_shortener = secure.boolForKey(kShortener);
    m_notifications = !secure.boolForKey(kNotifications);
    m_tipsTricks = !m_services.stores.plain.boolForKey(kDisableHelp);
    Q_EMIT settingsChanged();

    // The login item is read off the main thread; the switch follows when the answer is back.
    if (m_services.readStartAtLogin) {
        QPointer<VXSettings_SettingsViewController> self(this);
        auto read = m_services.readStartAtLogin;
        dispatch::global(dispatch::QoS::Default, [self, read] {
            const bool on = read();
            dispatch::main([self, on] {
                if (!self)
                    return;
                self->m_launchAtLogin = on;
                self->m_launchAtLoginKnown = true;
                Q_EMIT self->launchAtLoginStateChanged();
            });
        });
    }
    reloadCliButton();
}

void VXSettings_SettingsViewController::viewWillAppear() {
    reloadCliButton();
    const bool tips = !m_services.stores.plain.boolForKey(kDisableHelp);
    if (tips != m_tipsTricks) {
        m_tipsTricks = tips;
        Q_EMIT settingsChanged();
    }
}

void VXSettings_SettingsViewController::setFilenames(bool on) {
    if (m_filenames == on)
        return;
    m_filenames = on;
    save();
}

void VXSettings_SettingsViewController::setMonochrome(bool on) {
    if (m_monochrome == on)
        return;
    m_monochrome = on;
    save();
}

void VXSettings_SettingsViewController::setShortener(bool on) {
    if (m_shortener == on)
        return;
    m_shortener = on;
    save();
}

void VXSettings_SettingsViewController::setNotifications(bool on) {
    if (m_notifications == on)
        return;
    m_notifications = on;
    save();
}

void VXSettings_SettingsViewController::setTipsTricks(bool on) {
    if (m_tipsTricks == on)
        return;
    m_tipsTricks = on;
    save();
}

void VXSettings_SettingsViewController::save() {
    SecureDefaults& secure = m_services.stores.secure;
    UserDefaults& plain = m_services.stores.plain;
    const auto storeSecure = [&secure](const QString& key, bool value) {
        if (const Status stored = secure.setBool(key, value); !stored)
            SV_LOG_ERROR(QStringLiteral("Could not store %1: %2").arg(key, stored.error().message));
    };
    storeSecure(kFilenames, m_filenames);
    plain.setBool(kDisableHelp, !m_tipsTricks);
    storeSecure(kMonochrome, m_monochrome);
    storeSecure(kShortener, m_shortener);
    storeSecure(kNotifications, !m_notifications);
    if (const Status synced = plain.synchronize(); !synced)
        SV_LOG_ERROR(synced.error().message);
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    if (m_services.reloadObserverStatus)
        m_services.reloadObserverStatus();
    Q_EMIT settingsChanged();
}

void VXSettings_SettingsViewController::launchAtLoginChanged(bool on) {
    if (m_launchAtLoginKnown && m_launchAtLogin == on)
        return;
    m_launchAtLogin = on;
    m_launchAtLoginKnown = true;
    Q_EMIT launchAtLoginStateChanged();
    if (m_services.writeStartAtLogin)
        m_services.writeStartAtLogin(on);
}

// ---- command-line tool

bool VXSettings_SettingsViewController::isCliInstalled() const {
    return CliToolInstaller::fromSettings(m_services.stores.plain).isInstalled();
}

QString VXSettings_SettingsViewController::cliButtonTitle() const {
    return isCliInstalled() ? texts::uninstallCli() : texts::installCli();
}

void VXSettings_SettingsViewController::reloadCliButton() {
    Q_EMIT cliChanged();
}

void VXSettings_SettingsViewController::showSheet(const QString& identifier, const QString& title,
                                                  const QString& text) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.style = AlertStyle::Informational;
    alert.window = m_window;
    alert.buttons = {texts::close()};
    QPointer<VXSettings_SettingsViewController> self(this);
    const auto done = [self](const AlertResponse&) {
        if (self)
            self->reloadCliButton();
    };
    if (m_services.alerts)
        m_services.alerts->show(alert, done);
    else
        SV_LOG_WARNING(QStringLiteral("No alert service for %1").arg(identifier));
}

void VXSettings_SettingsViewController::installCliAction() {
    CliToolInstaller tool = CliToolInstaller::fromSettings(m_services.stores.plain);
    if (m_services.cliSource)
        tool = CliToolInstaller(tool.folder(), m_services.cliSource());
    if (tool.isInstalled()) {
        const CliToolInstaller::Outcome outcome = tool.uninstall();
        if (outcome.ok()) {
            SV_LOG_INFO(QStringLiteral("Removed the command-line tool at %1").arg(tool.toolPath()));
            showSheet(QStringLiteral("cliUninstalled"), texts::uninstalled(), {});
        } else {
            SV_LOG_ERROR(QStringLiteral("Could not remove %1: %2").arg(tool.toolPath(), outcome.error));
            showSheet(QStringLiteral("cliUninstallFailed"),
                      texts::uninstallFailed(tool.toolPath(), outcome.error), {});
        }
    } else {
        const CliToolInstaller::Outcome outcome = tool.install();
        if (outcome.failedStep == CliToolInstaller::Step::CreateFolder) {
            SV_LOG_ERROR(texts::createFolderLog(tool.folder(), outcome.error));
            showSheet(QStringLiteral("cliCreateFolderFailed"), texts::createFolderFailed(tool.folder()),
                      outcome.error);
        } else if (outcome.ok()) {
            SV_LOG_INFO(QStringLiteral("Installed the command-line tool at %1").arg(tool.toolPath()));
            showSheet(QStringLiteral("cliInstalled"), texts::installed(),
                      texts::installedText(tool.toolPath()));
        } else {
            SV_LOG_ERROR(QStringLiteral("Could not install %1: %2").arg(tool.toolPath(), outcome.error));
            showSheet(QStringLiteral("cliInstallFailed"), texts::installFailed(),
                      texts::installFailedText(tool.folder(), tool.toolPath(), outcome.error));
        }
    }
    reloadCliButton();
}

void VXSettings_SettingsViewController::cliHelpAction() {
    const QString stored = m_services.stores.plain.stringForKey(kCliHelpKey);
    if (m_services.urls)
        m_services.urls->open(stored.isEmpty() ? knowledgeBaseUrl(kCliHelpPath) : stored);
}

} // namespace sv
