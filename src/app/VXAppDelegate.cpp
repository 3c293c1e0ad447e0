#include "app/VXAppDelegate.h"

#include "app/PopoverAppMenu.h"
#include "popover/RowActions.h"
#include "capture/AnnotationLaunch.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "deletion/AutomaticFileDeletion.h"
#include "deletion/LocalDeleteMember.h"

#include "app/AfterTrayIcon.h"
#include "app/AppStartup.h"
#include "app/AppVersion.h"
#include "app/VXAppController.h"
#include "app/CommandLineImports.h"
#include "app/VXDockProgress.h"
#include "app/WhatsNewHelper.h"
#include "app/entry/LegacyConnectionFile.h"
#include "app/entry/EntryArguments.h"
#include "app/entry/ExportFile.h"
#include "app/entry/EntryPoints.h"
#include "app/entry/HotKeys.h"
#include "app/entry/ImportFlows.h"
#include "connections/transfer/ConnectionRowActions.h"
#include "connections/wizard/WizardHooks.h"
#include "links/AIFilenames.h"
#include "platform/DesktopSession.h"
#include "platform/BrowserService.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HandedFile.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "recording/RecordingHooks.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/UserNotificationCenter.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxSignIn.h"
#include "providers/drives/PcloudSignIn.h"
#include "providers/drives/GoogleDriveSignIn.h"
#include "providers/drives/OneDriveSignIn.h"
#include "providers/drives/ZohoSignIn.h"
#include "providers/hosts/FlickrSignIn.h"
#include "providers/hosts/ImgurSignIn.h"
#include "store/VXCoreDataService.h"
#include "store/services/ManageFilenameHelper.h"
#include "store/services/PendingSignIns.h"
#include "store/sync/HistorySync.h"
#include "transports/ssh/SshPartSweep.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "platform/UserDefaults.h"
#include "platform/X11DragProbe.h"
#include "popover/DragWiggleCoordinator.h"
#include "app/entry/OpenedFiles.h"
#include "platform/X11Screen.h"

#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace sv {

namespace {

VXAppDelegate* g_shared = nullptr;

UserDefaults& defaults() {
    return UserDefaults::standard();
}

} // namespace

const std::vector<VXAppDelegate::StartupStep>& VXAppDelegate::startupSteps() {
#define SV_STEP(name) {#name, &VXAppDelegate::name}
    static const std::vector<StartupStep> steps = {
        SV_STEP(resetConstraintVisualisation),
        SV_STEP(keySecureDefaults),
        SV_STEP(clearUploadingFlag),
        SV_STEP(startCrashReporting),
        SV_STEP(drawIdleIcon),
        SV_STEP(initialiseWelcomeFlags),
        SV_STEP(registerDefaults),
        SV_STEP(storeQuickDialDefaults),
        SV_STEP(emptyUploadQueue),
        SV_STEP(clearUploadInProgress),
        SV_STEP(observeNotifications),
        SV_STEP(startReachability),
        SV_STEP(becomeNotificationDelegate),
        SV_STEP(installServicesProvider),
        SV_STEP(clearScreenshotWindows),
        SV_STEP(resetBetaChannel),
        SV_STEP(setUpSoftwareUpdater),
        SV_STEP(setUpDropboxClient),
        SV_STEP(installUrlHandler),
        SV_STEP(setUpFeedbackDialog),
        SV_STEP(setUpLogging),
        SV_STEP(announceSetAsideSettings),
        SV_STEP(setUpCoreData),
        SV_STEP(resetShortcutRegistration),
        SV_STEP(landingPageUpgrade),
        SV_STEP(registerConnectionShortcuts),
        SV_STEP(setUpZone),
        SV_STEP(setUpWiggle),
        SV_STEP(reloadObserverStatus),
        SV_STEP(setUpWebserver),
        SV_STEP(setUpEula),
        SV_STEP(updateDockIconState),
        SV_STEP(clearVideoUploads),
        SV_STEP(reopenSettingsWindow),
        SV_STEP(markLaunchFinished),
        SV_STEP(scheduleCommandLineImports),
        SV_STEP(restoreFloatingCaptures),
        SV_STEP(startAnalytics),
        SV_STEP(logLaunch),
        SV_STEP(countLaunch),
        SV_STEP(maybeShowWhatsNew),
        SV_STEP(setUpAutomaticFileDeletions),
        SV_STEP(removeLeftUploadParts),
        SV_STEP(importFilenameConfig),
        SV_STEP(checkForSkyvessel5App),
        SV_STEP(createSortIndexFromLegacySorting),
    };
#undef SV_STEP
    return steps;
}

VXAppDelegate::VXAppDelegate(Keyring& keyring, QStringList arguments, QObject* parent)
    : QObject(parent), m_keyring(keyring), m_arguments(std::move(arguments)) {
    g_shared = this;
    m_automaticFileDeletionsTimer.setInterval(900 * 1000);
    // The connection wizard's needs of the shell.
    wizardhooks::setImportConnection([] { ImportFlows::importConnectionWithFile(QString()); });
    wizardhooks::setImportConnectionFile(
        [](const QString& path) { ImportFlows::importConnectionWithFile(path); });
    connectionrowactions::setEncoder(&exportfile::encode);
    legacyconnectionhooks::install(legacyConnectionHooks());
    wizardhooks::setVersion({appversion::shortVersion(), appversion::buildNumber()});
    wizardhooks::setFlags([self = QPointer<VXAppDelegate>(this)] {
        return self ? wizardhooks::Flags{self->m_wizardSkipSuccess.value_or(false), self->m_wizardMode}
                    : wizardhooks::Flags{};
    });
    wizardhooks::setOpenDiagnostics([self = QPointer<VXAppDelegate>(this)] {
        if (self)
            self->openDiagnosticsWindow();
    });
    // The Connections settings page's needs of the shell; its row menu's export and sharing
    // go to the connection files' own actions, on the settings window.
    connectionlisthooks::install(
        {[](const QString& key) { HotKeys::unregisterShortcutForConnection(key); },
         [] { HotKeys::registerConnectionShortcuts(); },
         [self = QPointer<VXAppDelegate>(this)] {
             if (self)
                 self->openWizardWindow(true);
         },
         [] { browser::openUrl(QStringLiteral("https://skyvessel.app/help/upload-connections/")); },
         [](const QStringList& keys) { connectionrowactions::exportSelected(keys, QStringLiteral("settings")); },
         [](const QStringList& keys) { connectionrowactions::shareSelected(keys, QStringLiteral("settings")); }});
    // A stopped recording being assembled shows the converting status item and window.
    recording::setConvertingIndicator([this] { m_recordingIndicators.addConvertingMenuBarItem(); });
    // An AI file name in the making shows its floating window until the answer arrives.
    ai::setGeneratingWindow([self = QPointer<VXAppDelegate>(this)](bool shown) {
        if (!self)
            return;
        if (shown)
            self->m_recordingIndicators.showAskingOpenAIForFilename();
        else
            self->m_recordingIndicators.hideAskingOpenAIForFilename();
    });
}

VXAppDelegate::~VXAppDelegate() {
    if (g_shared == this)
        g_shared = nullptr;
    recording::setConvertingIndicator({});
    ai::setGeneratingWindow({});
}

VXAppDelegate* VXAppDelegate::shared() {
    return g_shared;
}

Status VXAppDelegate::applicationDidFinishLaunching() {
    for (const StartupStep& step : startupSteps()) {
        if (m_trace)
            m_trace(QString::fromLatin1(step.name));
        (this->*step.run)();
        if (!m_startError)
            return m_startError;
    }
    return {};
}

void VXAppDelegate::applicationWillTerminate(int waitMs) {
    m_automaticFileDeletionsTimer.stop();
    UploadCoordinator::shared().quit();
    if (!UploadCoordinator::shared().waitForUploadsToStop(waitMs))
        SV_LOG_WARNING(QStringLiteral("Quitting while an upload is still stopping"));
}

// ---- Steps -------------------------------------------------------------------------------

void VXAppDelegate::resetConstraintVisualisation() {
    defaults().setBool(QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints"), false);
}

void VXAppDelegate::keySecureDefaults() {
    m_startError = m_applicationSecret.valid()
                       ? AppStartup::keySecureDefaults(m_applicationSecret.get())
                       : AppStartup::keySecureDefaults(m_keyring);
}

void VXAppDelegate::clearUploadingFlag() {
    AppStartup::clearUploadingFlag();
}

void VXAppDelegate::startCrashReporting() {
    // Stand-in: no crash-reporting client is built; a crash leaves only the log files.
}

void VXAppDelegate::drawIdleIcon() {
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
}

void VXAppDelegate::initialiseWelcomeFlags() {
    SecureDefaults& secure = SecureDefaults::standard();
    if (secure.boolForKey(QStringLiteral("welcomeWindowSeen")))
        return;
    secure.setBool(QStringLiteral("welcomeWindowSeen"), true);
    secure.setBool(QStringLiteral("CIWindowSeen"), true);
    defaults().synchronize();
}

void VXAppDelegate::registerDefaults() {
    AppStartup::registerDefaults();
}

void VXAppDelegate::storeQuickDialDefaults() {
    if (defaults().boolForKey(QStringLiteral("quickdial_defaults_created")))
        return;
    defaults().setBool(QStringLiteral("quickdial_defaults_created"), true);
    for (const char* key : {"quickdial_composeNote", "quickdial_captureSelection", "quickdial_captureAnnotate",
                            "quickdial_capturePretty", "quickdial_captureRecording", "quickdial_importDevice"})
        defaults().setBool(QString::fromLatin1(key), true);
}

void VXAppDelegate::emptyUploadQueue() {
    AppStartup::emptyUploadQueue();
}

void VXAppDelegate::clearUploadInProgress() {
    if (auto environment = UploadEnvironment::shared())
        environment->setUploadInProgress({});
}

void VXAppDelegate::observeNotifications() {
    auto observe = [this](const QString& name, NotificationCenter::Handler handler) {
        m_observers.push_back(std::make_unique<ScopedObserver>(name, std::move(handler)));
    };
    // Reachability changes arrive through startReachability()'s monitor.
    observe(notes::doSync, [](const Notification&) {});
    // Stand-in: the iOS device capture is not built; its stop request has nothing to stop.
    observe(notes::stopiOSCaptureSession, [](const Notification&) {});
    // The connection chooser is rebuilt from the store on every showing; nothing is cached here.
    observe(notes::ConnectionsChanged, [](const Notification&) {});
    observe(notes::dismissWhatsNew, [this](const Notification&) { m_windows.dismiss(windows::whatsNew); });
    observe(notes::dismissActivityLog,
            [this](const Notification&) { m_windows.dismiss(windows::activityLog); });
    observe(notes::ShowHistoryWindow, [this](const Notification&) { openHistoryWindowNew(); });
    // `CloseConnectionChooser` is observed by the chooser's owner, the application's upload
    // environment.
    observe(notes::ShowPopover, [this](const Notification&) { Q_EMIT showPopoverRequested(); });
    // The status-menu actions that hot keys reach by notification.
    VXAppController::installActions();
}

void VXAppDelegate::startReachability() {
    auto environment = UploadEnvironment::shared();
    reachabilityCheck(environment ? environment->internetConnection() : true);
}

void VXAppDelegate::reachabilityCheck(bool reachable) {
    m_internetConnection = reachable;
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
}

void VXAppDelegate::becomeNotificationDelegate() {
    UserNotificationCenter::current().setActionHandler(
        [self = QPointer<VXAppDelegate>(this)](const QString&, const QString& action, const Dict& userInfo) {
            dispatch::mainOrNow([self, action, userInfo] {
                if (self)
                    self->handleNotificationAction(action, userInfo);
            });
        });
}

void VXAppDelegate::installServicesProvider() {
    // The D-Bus interface takes the Services menu's place. It is there once the start says that
    // Skyvessel runs: `sv` and the tests ask it from then on.
    entrypoints::installServicesProvider();
}

void VXAppDelegate::clearScreenshotWindows() {
    // Stand-in: floating screenshot windows are not built; there is no list to clear.
}

void VXAppDelegate::resetBetaChannel() {
    defaults().setBool(QStringLiteral("betaChannel"), false);
}

void VXAppDelegate::setUpSoftwareUpdater() {
    // Stand-in: updates come from the system's package manager; no updater runs in the process.
}

void VXAppDelegate::setUpDropboxClient() {
    // The signed-in Dropbox accounts come back from the keyring before any connection is used.
    if (const Status restored = DropboxAccounts::shared().restore(); !restored)
        SV_LOG_ERROR(QStringLiteral("The Dropbox accounts could not be restored: %1")
                         .arg(restored.error().toString()));
}

void VXAppDelegate::installUrlHandler() {
    // URLs reach the running instance over the single-instance socket (handleArguments); the
    // desktop entry registers the schemes.
}

void VXAppDelegate::setUpFeedbackDialog() {
    // Stand-in: no feedback dialog is built.
}

void VXAppDelegate::setUpLogging() {
    AppStartup::setUpLogging();
}

void VXAppDelegate::announceSetAsideSettings() {
    AppStartup::announceSetAsideSettings();
}

void VXAppDelegate::setUpCoreData() {
    AppStartup::installUploadEnd();
    // The test-only `local` connection type, so the application's entry points can be driven
    // without a server.
    if (localbranch::enabledByEnvironment()) {
        localbranch::registerLocalFolderBranch();
        registerLocalDeleteMember();
    }
    setUpHistorySync();
}

// The global shortcuts are taken just after the tray icon shows, in this order: their own
// connection to the X server and their key grabs are not needed before.
void VXAppDelegate::resetShortcutRegistration() {
    aftertrayicon::run(this, [] { HotKeys::resetShortcutRegistration(); });
}

void VXAppDelegate::registerConnectionShortcuts() {
    aftertrayicon::run(this, [] { HotKeys::registerConnectionShortcuts(); });
}

void VXAppDelegate::setUpZone() {
    // Wayland shows no program the drags of others: there is nothing to open the zone for.
    if (DesktopSession::isWayland()) {
        SV_LOG_INFO(QStringLiteral("The drop zone is off: Wayland shows no drags of other applications"));
        return;
    }
    // The drag probe's own connection to the X server is opened just after the tray icon shows.
    aftertrayicon::run(this, [this] { makeZone(); });
}

void VXAppDelegate::makeZone() {
    X11DragProbe* probe = X11DragProbe::shared();
    if (!probe || m_zone)
        return;
    m_zone = new DropZoneController(
        [probe] {
            QRect screen = probe->rootBounds();
            if (auto monitors = x11::monitors(); monitors && !monitors->isEmpty())
                screen = monitors->first().frame;
            const X11DragProbe::Pointer pointer = probe->pointer();
            const QScreen* under = qGuiApp ? QGuiApplication::screenAt(pointer.position) : nullptr;
            return DropZoneController::frameFor(screen, probe->workArea(),
                                                under ? under->devicePixelRatio() : 1.0);
        },
        this);
    // Whether a drag is read is decided as it starts, by the settings of that moment.
    connect(probe, &X11DragProbe::ownerChanged, this, [probe] {
        const UserDefaults& defaults = UserDefaults::standard();
        probe->setInterested(defaults.boolForKey(QStringLiteral("zone")) ||
                             defaults.boolForKey(QStringLiteral("wiggleZone")));
    });
    connect(probe, &X11DragProbe::classified, this,
            [this, probe](const X11DragProbe::Contents& contents) {
                m_zone->dragClassified(contents.changeCount, contents.carriesFiles, contents.paths,
                                       probe->pointer().button1);
            });
    connect(probe, &X11DragProbe::released, m_zone, &DropZoneController::released);
    Q_EMIT zoneControllerMade(m_zone);
}

void VXAppDelegate::invalidateDraggingWindow() {
    if (m_zone)
        m_zone->invalidateDraggingWindow();
}

void VXAppDelegate::setUpWiggle() {
    DragWiggleCoordinator& wiggle = DragWiggleCoordinator::shared();
    if (!UserDefaults::standard().boolForKey(QStringLiteral("wiggleZone")) || DesktopSession::isWayland()) {
        wiggle.stop();
        return;
    }
    wiggle.onFilesDropped = [](const QList<QUrl>& urls) {
        QStringList paths;
        for (const QUrl& url : urls)
            paths << url.toLocalFile();
        SV_LOG_INFO(QStringLiteral("Received URLs from wiggle zone: %1").arg(paths.join(QStringLiteral(", "))));
        OpenedFiles::applicationOpenFiles(paths);
    };
    wiggle.start();
}

void VXAppDelegate::setUpWebserver() {
    // The endpoint (and the HTTP library its module brings in) starts just after the tray icon
    // shows.
    aftertrayicon::run(this, [] { entrypoints::setUpWebserver(); });
}

void VXAppDelegate::updateDockIconState() {
    // The tray icon is always there; `showDockIcon` adds the progress on the application icon,
    // which starts plain either way (a bar left from before it was turned off goes).
    VXDockProgress::sharedInstance().resetProgress();
}

void VXAppDelegate::clearVideoUploads() {
    // Stand-in: screen recording is not built; no recordings wait for upload.
}

void VXAppDelegate::reopenSettingsWindow() {
    if (defaults().boolForKey(QStringLiteral("settingsWindowOpened")))
        openSettingsWindow5();
}

void VXAppDelegate::markLaunchFinished() {
    m_didFinishLaunching = true;
}

void VXAppDelegate::scheduleCommandLineImports() {
    ImportFlows::installCommandLineImporters();
    // Each task runs once on the main queue a second later, in order.
    for (auto& task : CommandLineImports::tasks(m_arguments, CommandLineImports::installed()))
        QTimer::singleShot(1000, this, task);
}

void VXAppDelegate::restoreFloatingCaptures() {
    // Each stored capture whose file is still there reopens; the list itself stays as it is.
    if (m_restoreFloating)
        m_restoreFloating();
}

void VXAppDelegate::startAnalytics() {
    AppStartup::startAnalytics();
}

void VXAppDelegate::logLaunch() {
    SV_LOG_INFO(QStringLiteral("App launched. Version: %1")
                    .arg(QStringLiteral("Version %1 (Build %2%3)")
                             .arg(appversion::shortVersion(), appversion::buildNumber(), QString())));
}

void VXAppDelegate::countLaunch() {
    m_launchNumber = defaults().integerForKey(QStringLiteral("launchesCount"));
    // The count is stored (the settings file flushed to disk) and the usage-data question asked
    // (it may be the tray's own balloon) just after the tray icon shows.
    aftertrayicon::run(this, [this] {
        defaults().setInteger(QStringLiteral("launchesCount"), m_launchNumber + 1);
        if (m_launchNumber > 6)
            runNagNotifications();
    });
}

void VXAppDelegate::maybeShowWhatsNew() {
    const bool upgrade = !defaults().boolForKey(QStringLiteral("firstLaunchOfSkyvessel6")) &&
                         !VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted().isEmpty();
    // A first start shows its own windows first, the agreement, then the welcome; What's New
    // follows them only on a real upgrade.
    if (m_eulaShown || m_welcomeShown) {
        if (upgrade) {
            defaults().setBool(QStringLiteral("firstLaunchOfSkyvessel6"), true);
            m_whatsNewAfterWelcome = true;
        }
        return;
    }
    if (m_launchNumber <= 1 && !upgrade)
        return;
    if (!upgrade && defaults().boolForKey(WhatsNewHelper::hasSeenLatestWhatsNewKey()))
        return;
    if (upgrade)
        defaults().setBool(QStringLiteral("firstLaunchOfSkyvessel6"), true);
    openWhatsNewWindow();
}

void VXAppDelegate::showWhatsNewAfterFirstWindows() {
    if (!m_whatsNewAfterWelcome || m_eulaShown || m_welcomeShown)
        return;
    m_whatsNewAfterWelcome = false;
    openWhatsNewWindow();
}

void VXAppDelegate::welcomeWindowDismissed() {
    m_welcomeShown = false;
    showWhatsNewAfterFirstWindows();
}

void VXAppDelegate::setUpAutomaticFileDeletions() {
    if (!m_deletionPass)
        m_deletionPass = [] { AutomaticFileDeletion::shared().automaticFileDeletion(); };
    auto pass = [this] {
        if (m_deletionPass)
            m_deletionPass();
    };
    connect(&m_automaticFileDeletionsTimer, &QTimer::timeout, this, pass);
    m_automaticFileDeletionsTimer.start();
    // The first pass reads the history just after the tray icon shows.
    aftertrayicon::run(this, pass);
}

void VXAppDelegate::removeLeftUploadParts() {
    // The part files that SSH uploads which did not end left on their servers, once the
    // application is up; the next upload to each connection removes any that stay.
    aftertrayicon::run(
        this, [] { sshpartsweep::start(VXCoreDataService::sharedInstance().getConnections()); });
}

void VXAppDelegate::importFilenameConfig() {
    ManageFilenameHelper::importFilenameConfig();
}

void VXAppDelegate::createSortIndexFromLegacySorting() {
    VXCoreDataService::sharedInstance().createSortIndexFromLegacySorting();
}

// ---- Small services ----------------------------------------------------------------------

QString VXAppDelegate::getIconName(const QString& state, bool isDark) {
    if (isDark && state == QLatin1String("alt"))
        return QStringLiteral("menu-alt");
    QString name = QStringLiteral("menu");
    if (isDark)
        name += QStringLiteral("-dark");
    if (!state.isEmpty())
        name += QLatin1Char('-') + state;
    return name;
}

QString VXAppDelegate::getIconName(const QString& state) const {
    return getIconName(state, darkMode());
}

bool VXAppDelegate::darkMode() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // A dark theme paints windows darker than mid-grey.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QString VXAppDelegate::serialNumber(const QString& firmwareFile) {
    QFile file(firmwareFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString serial = QString::fromUtf8(file.read(256)).trimmed();
    // Firmware without a serial often fills the field with a placeholder.
    static const QStringList placeholders = {QStringLiteral("To Be Filled By O.E.M."), QStringLiteral("Default string"),
                                             QStringLiteral("Not Specified"), QStringLiteral("0"),
                                             QStringLiteral("System Serial Number")};
    return placeholders.contains(serial, Qt::CaseInsensitive) ? QString() : serial;
}

QString VXAppDelegate::feedURLStringForUpdater() {
    QString endpoint = defaults().stringForKey(QStringLiteral("softwareUpdateEndpoint"));
    if (endpoint.isEmpty())
        endpoint = QStringLiteral("https://skyvessel.app");
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    const QString feed = endpoint + QStringLiteral("/update/");
    // The channel name is used as it is stored.
    const QString channel = defaults().stringForKey(QStringLiteral("customUpdateChannel"));
    if (!channel.isEmpty())
        return feed + QStringLiteral("?channel=") + channel;
    if (defaults().boolForKey(QStringLiteral("betaChannel")))
        return feed + QStringLiteral("?beta=1");
    return feed;
}

void VXAppDelegate::openWizardWindow(bool wizardMode) {
    const bool fresh = !m_windows.host() || !m_windows.host()->hasWindow(windows::wizard);
    if (!m_windows.open(windows::wizard))
        return;
    if (fresh)
        m_wizardSkipSuccess = wizardMode;
    m_wizardMode = wizardMode;
    // Every opening starts on the chooser, also when the window was open already.
    NotificationCenter::defaultCenter().post(notes::kWizardSegueIntro);
}

void VXAppDelegate::openLandingPageEditor() {
    openSettingsWindow5();
    QTimer::singleShot(500, this, [] { NotificationCenter::defaultCenter().post(notes::showLandingPageEditor); });
}

void VXAppDelegate::openConnectionSettingsAndCreateNewCloud() {
    // Opened on its Connection pane (tag 1), whose editor adds the connection.
    m_windows.open(windows::olderSettings, {windows::pageOption, QStringLiteral("1")});
    QTimer::singleShot(500, this, [] { NotificationCenter::defaultCenter().post(notes::createNewCloudConnection); });
}

QString VXAppDelegate::UUIDString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<UrlOpener> VXAppDelegate::urlOpener() const {
    return m_urlOpener ? m_urlOpener : UrlOpener::shared();
}

void VXAppDelegate::openUrl(const QString& url) const {
    urlOpener()->open(url);
}

void VXAppDelegate::openLogFileDirectoryInFinder() {
    const QString folder = log::fileLoggingFolder();
    if (folder.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, folder] { openUrl(QUrl::fromLocalFile(folder).toString()); });
}

void VXAppDelegate::handleArguments(const QStringList& arguments, const QString& workingFolder) {
    const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    bool handled = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--show")) {
            const auto request = WindowOpeners::parseShow(arguments, i);
            if (!request) {
                SV_LOG_WARNING(request.error().message);
                handled = true;
                continue;
            }
            i += request->used - 1;
            // The popover is no window of the openers: it opens by the tray icon.
            if (request->name == windows::popover)
                NotificationCenter::defaultCenter().post(notes::ShowPopover);
            else
                m_windows.open(request->name, request->arguments);
            handled = true;
        } else if (a == QLatin1String("--sign-in") && i + 1 < arguments.size()) {
            // A provider's browser sign-in, for the connection named after it or a new one.
            const QString provider = arguments[++i];
            QString key;
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                key = arguments[++i];
            int timeout = 0;
            if (i + 2 < arguments.size() && arguments[i + 1] == QLatin1String("--sign-in-timeout"))
                timeout = std::max(0, arguments[i += 2].toInt());
            startSignIn(provider, key, timeout);
            handled = true;
        } else if (a == QLatin1String("--action") && i + 1 < arguments.size()) {
            m_statusMenu.trigger(arguments[++i]);
            handled = true;
        } else if (a == QLatin1String("--popover-action") && i + 2 < arguments.size()) {
            const QString id = arguments[++i];
            const QString action = arguments[++i];
            if (!popoverAction(id, action))
                SV_LOG_WARNING(QStringLiteral("No popover action %1 for %2").arg(action, id));
            handled = true;
        } else if (a == QLatin1String("--upload")) {
            QStringList paths;
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                paths << QFileInfo(base, arguments[++i]).absoluteFilePath();
            // Missing files are left out quietly; files of a kind never uploaded are refused.
            paths.erase(std::remove_if(paths.begin(), paths.end(),
                                       [](const QString& p) {
                                           const Status taken = handedfile::check(p);
                                           if (!taken && taken.error().code != handedfile::kMissing)
                                               AlertService::shared()->show(
                                                   handedfile::refusalAlert(taken.error()));
                                           return !taken.ok();
                                       }),
                        paths.end());
            VXAppController::uploadFiles(paths, true);
            handled = true;
        } else if (a == QLatin1String("--annotate") && i + 1 < arguments.size()) {
            // The image opens as the annotation setting says; with --pretty in the editor with
            // the backdrop preselected.
            const QString path = QFileInfo(base, arguments[++i]).absoluteFilePath();
            if (i + 1 < arguments.size() && arguments[i + 1] == QLatin1String("--pretty")) {
                ++i;
                AnnotationLaunch::skyvesselAnnotationWith(path, QImage(), false, true);
            } else {
                AnnotationLaunch::actuallyAnnotateWith(path, QImage());
            }
            handled = true;
        } else if (a == QLatin1String("--trace-startup")) {
            // Only meaningful for the first start.
        } else if (const qsizetype used = entryarguments::handle(arguments, i, base); used > 0) {
            // A URL, an opened file or an import of a later start.
            i += used - 1;
            handled = true;
        } else {
            SV_LOG_INFO(QStringLiteral("Ignoring the argument %1").arg(a));
        }
    }
    if (!handled)
        applicationShouldHandleReopen();
}

void VXAppDelegate::startSignIn(const QString& provider, const QString& connectionKey,
                                int timeoutSeconds) {
    const auto failed = [](const QString& text) {
        Alert alert;
        alert.identifier = QStringLiteral("signIn.failed");
        alert.title = QStringLiteral("Login request did fail.");
        alert.text = text;
        alert.buttons = {QStringLiteral("OK")};
        alert.style = AlertStyle::Warning;
        AlertService::shared()->show(alert);
    };
    // Set once the sign-in reported its end, so that the time limit leaves it alone.
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    const auto reportFailure = [failed, ended](const Result<QString>& result) {
        // A sign-in the time limit ended has been reported already.
        if (!ended->exchange(true) && !result)
            dispatch::mainOrNow([failed, text = result.error().message] { failed(text); });
    };
    Status started;
    QString address; // the authorization address opened (its `state` names the sign-in)
    const auto take = [&started, &address](const Result<QString>& opened) {
        if (opened)
            address = *opened;
        else
            started = opened.error();
    };
    if (provider == QLatin1String("imgur")) {
        take(imgursignin::start(connectionKey, reportFailure));
    } else if (provider == QLatin1String("flickr")) {
        started = flickrsignin::start(connectionKey, reportFailure);
    } else if (provider == QLatin1String("pcloud")) {
        take(pcloudsignin::start(connectionKey, reportFailure));
    } else if (provider == QLatin1String("zoho")) {
        take(zohosignin::start(connectionKey, reportFailure));
    } else if (provider == boxsignin::kProvider) {
        take(boxsignin::start(connectionKey, [ended](const Result<QString>& result) {
            if (!ended->exchange(true) && !result)
                AlertService::shared()->show(boxsignin::failureAlert(result.error()));
        }));
    } else if (provider == dropboxsignin::kProvider) {
        // The redirect's result is posted as DropboxStatusUpdate; a page stores the record.
        take(dropboxsignin::start());
    } else if (provider == QLatin1String("drive2")) {
        take(googledrivesignin::start(connectionKey, reportFailure));
    } else if (provider == QLatin1String("onedrive")) {
        take(onedrivesignin::start(connectionKey, reportFailure));
    } else {
        SV_LOG_WARNING(QStringLiteral("No browser sign-in for %1").arg(provider));
        return;
    }
    if (!started)
        return failed(started.error().message);
    // Without a limit of its own the sign-in ends when its pending entry expires.
    if (timeoutSeconds <= 0)
        timeoutSeconds = static_cast<int>(std::clamp<qint64>(
            defaults().integerForKey(QStringLiteral("signInTimeoutSeconds")), 0, 900));
    if (timeoutSeconds <= 0)
        timeoutSeconds = 900;
    const QString state =
        QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // This sign-in, when it still waits for the browser then, is ended; one whose redirect came
    // is left to finish its exchange, and a later sign-in of the provider is left alone (only
    // Flickr's, whose state comes from its own first request, ends them all).
    QTimer::singleShot(
        std::chrono::seconds(timeoutSeconds), this, [provider, state, ended, failed, timeoutSeconds] {
            if (ended->load())
                return;
            const bool waited = state.isEmpty() ? PendingSignIns::shared().cancel(provider)
                                                : PendingSignIns::shared().end(provider, state);
            // The listener of a Google Drive sign-in belongs to the one that still waited.
            if (waited && provider == QLatin1String("drive2"))
                googledrivesignin::cancel();
            if (!waited || ended->exchange(true))
                return;
            SV_LOG_INFO(QStringLiteral("The %1 sign-in got no answer within %2 s")
                            .arg(provider)
                            .arg(timeoutSeconds));
            failed(QStringLiteral("No answer came from the browser within %1 seconds.")
                       .arg(timeoutSeconds));
        });
}

void VXAppDelegate::showLargeTypeWithUrl(const QString& url) {
    QPointer<VXAppDelegate> self(this);
    dispatch::mainOrNow([self, url] {
        if (self && !url.isEmpty() && defaults().boolForKey(QStringLiteral("largeTypeShortenedUrlsOnScreen")))
            Q_EMIT self->largeTypeRequested(url);
    });
}

bool VXAppDelegate::applicationShouldHandleReopen() {
    NotificationCenter::defaultCenter().post(notes::ShowPopover);
    return true;
}

QList<QPair<QString, QString>> VXAppDelegate::applicationDockMenu() {
    return {{QStringLiteral("Preferences"), windows::settings},
            {QStringLiteral("Upload History"), windows::history}};
}

bool VXAppDelegate::popoverAction(const QString& id, const QString& action) {
    if (id == QLatin1String("app")) {
        PopoverAppMenu menu;
        connect(&menu, &PopoverAppMenu::quitRequested, &m_statusMenu,
                &StatusMenuModel::quitRequested);
        return menu.trigger(action);
    }
    const HistoryStore::UploadPtr record = VXCoreDataService::historyStore().uploadById(id);
    if (!record)
        return false;
    RowTarget target;
    target.entry = *record;
    target.fileLabel = record->originalFilename;
    target.shortenerEnabled = RowTarget::shortenerChosen();
    return RowActions(target, rowActionServices()).perform(action);
}

RowActionServices VXAppDelegate::rowActionServices() {
    RowActionServices services = RowActionServices::standard();
    services.createAccessRestricted = [](const Upload& entry, const QString&) {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->windows().open(windows::createSafe, {windows::recordOption, entry.identifier});
    };
    return services;
}

} // namespace sv
