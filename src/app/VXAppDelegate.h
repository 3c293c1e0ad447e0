#pragma once

// The application's delegate: the one start-up sequence that brings every subsystem up in a
// fixed order, the shared runtime state the rest of the application reads, the window openers
// and the answers to a reopen of the running application. It wraps the store steps of
// AppStartup and calls each feature's own set-up; each step is a named member so that
// `skyvessel --trace-startup` can print the order.

#include "app/SettingsSync.h"
#include "app/StatusMenuModel.h"
#include "popover/RowActions.h"
#include "app/WindowOpeners.h"
#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "popover/DropZoneController.h"
#include "popover/PreviewPanel.h"
#include "recording/RecordingDelivery.h"
#include "recording/GifConversion.h"
#include "recording/RecordingIndicators.h"
#include "recording/VXScreenCapture.h"
#include "upload/dispatch/IcloudQueryHandler.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <future>

namespace sv {

class HistorySync;
class PersistentStoreEnsemble;
class ScreenshotFolderWatch;
class SyncFolderFileSystem;
class Keyring;
class UrlOpener;

class VXAppDelegate : public QObject {
    Q_OBJECT
public:
    using Step = void (VXAppDelegate::*)();
    struct StartupStep {
        const char* name;
        Step run;
    };
    // The start-up routine, in its order.
    static const std::vector<StartupStep>& startupSteps();

    VXAppDelegate(Keyring& keyring, QStringList arguments, QObject* parent = nullptr);
    ~VXAppDelegate() override;

    // The delegate of the running application (nullptr before one was made).
    static VXAppDelegate* shared();

    // Runs every step once; an Error when the encrypted store cannot be keyed, which ends the
    // start (nothing later could read a connection).
    Status applicationDidFinishLaunching();
    // The application secret as AppStartup::lookUpApplicationSecret() finds it, for the step
    // that keys the encrypted store (which otherwise looks it up itself).
    void setApplicationSecret(std::shared_future<Result<QString>> secret) {
        m_applicationSecret = std::move(secret);
    }
    // Called with each step's name before it runs.
    void setTrace(std::function<void(const QString& step)> trace) { m_trace = std::move(trace); }
    // The application quits: a running upload stops as its user's abort would stop it, the
    // waiting files are kept for retry, and the uploads get up to `waitMs` to wind down.
    void applicationWillTerminate(int waitMs = 5000);

    // Shared state.
    bool didFinishLaunching() const { return m_didFinishLaunching; }
    // YES, NO, or unknown before the first evaluation.
    std::optional<bool> internetConnection() const { return m_internetConnection; }
    // The record of the upload that runs now (empty when none); kept on the main thread.
    const Dict& uploadInProgress() const { return m_uploadInProgress; }
    void setUploadInProgress(const Dict& record) { m_uploadInProgress = record; }
    QTimer* automaticFileDeletionsTimer() { return &m_automaticFileDeletionsTimer; }
    // One pass of the automatic deletions; the deletion subsystem installs it.
    void setAutomaticDeletionPass(std::function<void()> pass) { m_deletionPass = std::move(pass); }

    // The floating capture windows of the last session reopen at start-up through this.
    void setFloatingCaptureRestore(std::function<void()> restore) { m_restoreFloating = std::move(restore); }
    // floatingCaptureWithPath:andType:addToCaptures:andFilename:onScreen: (main thread): the
    // window layer installs the opener; without one nothing opens.
    using FloatingCaptureOpener = std::function<void(const QString& path, FloatingCaptureType type,
                                                     bool addToCaptures, const QString& filename,
                                                     const QString& screen)>;
    void setFloatingCaptureOpener(FloatingCaptureOpener opener) { m_openFloating = std::move(opener); }
    void floatingCaptureWithPath(const QString& path, FloatingCaptureType type, bool addToCaptures,
                                 const QString& filename, const QString& screen);
    // uploadWithTrim:andVideoUrl:andCompression:ignoreFloating:onScreen: of a finished recording;
    // `usersOwn`: the movie is a file the user opened, which is never deleted.
    void uploadWithTrim(std::optional<ConversionRange> range, const QString& source,
                        bool compression, bool ignoreFloating, const QString& screen,
                        bool usersOwn = false);
    // The recording controller's services: delivery (MP4 or GIF), indicators, usage events.
    VXScreenCapture::Services screenCaptureServices();
    // The controller of the recording window, while the window exists (screenRecordingWindow).
    VXScreenCapture* screenRecording() const { return m_screenCapture; }
    void setScreenRecording(VXScreenCapture* controller) { m_screenCapture = controller; }

    // Small services.
    // The status-item icon for a state ("" idle, "0", a tenth, "nonet", "success", "error", "alt").
    static QString getIconName(const QString& state, bool isDark);
    QString getIconName(const QString& state) const;
    bool darkMode() const;
    static QString UUIDString();
    // The machine's hardware serial number (the firmware's product serial), the device's identity
    // for the sync service; empty when the firmware gives none or it cannot be read.
    static QString serialNumber(const QString& firmwareFile = QStringLiteral("/sys/class/dmi/id/product_serial"));
    // The software-update feed: the update endpoint (the setting `softwareUpdateEndpoint`) with
    // "/update/" and the custom channel's or the beta channel's query.
    static QString feedURLStringForUpdater();
    // Sets `internetConnection` from the route's state and posts `updateMenuBarIcon`.
    void reachabilityCheck(bool reachable);

    // Windows.
    WindowOpeners& windows() { return m_windows; }
    StatusMenuModel& statusMenu() { return m_statusMenu; }
    // `--popover-action ID ACTION`: an entry of a history record's row menu, or with "app" of
    // the popover's application menu. False when there is no such record or action.
    bool popoverAction(const QString& id, const QString& action);
    // What the popover rows' menus reach in this application (the standard ones, and the
    // access-restricted link's window).
    static RowActionServices rowActionServices();
    // The progress windows and the converting status item of recordings (the delegate's
    // recordingStatusBarItem, convertingScreenRecording and askingOpenAIWindow).
    RecordingIndicators& recordingIndicators() { return m_recordingIndicators; }
    // What a later start of the program hands over: `--show NAME` opens a window, `--action NAME`
    // runs a status-menu item, `--upload FILE…` uploads, nothing at all is a reopen.
    void handleArguments(const QStringList& arguments, const QString& workingFolder);
    // `--sign-in imgur [KEY] [--sign-in-timeout S]`: the provider's browser sign-in, for that
    // connection or a new one. With a time limit a sign-in that is still waiting for the browser
    // after S seconds is ended with "Login request did fail.".
    void startSignIn(const QString& provider, const QString& connectionKey, int timeoutSeconds = 0);

    // The running iCloud Drive upload's query, the upload waiting for it, and the handler of
    // the queries' notifications (kept by IcloudQueryHandler, which the branch reaches).
    std::shared_ptr<MetadataQuery> iCloudQuery() const {
        return IcloudQueryHandler::shared().iCloudQuery();
    }
    void setICloudQuery(std::shared_ptr<MetadataQuery> query) {
        IcloudQueryHandler::shared().setICloudQuery(std::move(query));
    }
    std::shared_ptr<IcloudUploadReceiver> iCloudUpload() const {
        return IcloudQueryHandler::shared().iCloudUpload();
    }
    void setICloudUpload(std::shared_ptr<IcloudUploadReceiver> upload) {
        IcloudQueryHandler::shared().setICloudUpload(std::move(upload));
    }
    void queryUpdated(const Notification& notification) {
        IcloudQueryHandler::shared().queryUpdated(notification);
    }
    void openSettingsWindow5() { m_windows.open(windows::settings); }
    // The older settings window with a tool bar.
    void openSettingsWindow() { m_windows.open(windows::olderSettings); }
    void openHistoryWindowNew() { m_windows.open(windows::history); }
    void openActivityLogWindow() { m_windows.open(windows::activityLog); }
    void openScheduledDeletionsWindow() { m_windows.open(windows::scheduledDeletions); }
    void openWhatsNewWindow() { m_windows.open(windows::whatsNew); }
    void openAboutWindow() { m_windows.open(windows::about); }
    void openWelcomeWindow() { m_welcomeShown = m_windows.open(windows::welcome) || m_welcomeShown; }
    // The welcome went; What's New follows it when it waited for it.
    void welcomeWindowDismissed();
    void openDiagnosticsWindow() { m_windows.open(windows::diagnostics); }
    void openSurveyWindow() { m_windows.open(windows::survey); }
    void openHistoryWindow() { openHistoryWindowNew(); }
    // The connection wizard. `skipSuccess` (close after a cloud connection is made instead of
    // showing the success page) is taken when the wizard is first made; the wizard mode follows
    // every call, and every call starts again at the first page.
    void openWizardWindow(bool wizardMode);
    void openWizardWindow() { openWizardWindow(false); }
    void openConnectionSettings() { openWizardWindow(); }
    std::optional<bool> wizardSkipSuccess() const { return m_wizardSkipSuccess; }
    bool wizardMode() const { return m_wizardMode; }
    void composeNote() { m_windows.open(windows::composeNote); }
    void openScreenRecordingWindow() { m_windows.open(windows::screenRecording); }
    // The settings window, then half a second later the landing-page editor is asked for; the
    // older settings window on its Connection pane, then half a second later a new cloud
    // connection.
    void openLandingPageEditor();
    void openConnectionSettingsAndCreateNewCloud();
    // The log folder in the file manager; nothing before file logging was set up.
    void openLogFileDirectoryInFinder();
    // How folders and links are opened: the shared URL opener unless one is set (tests record).
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { m_urlOpener = std::move(opener); }
    std::shared_ptr<UrlOpener> urlOpener() const;
    // Web links and the application's own files only; anything else is logged and left.
    void openUrl(const QString& url) const;

    // With `largeTypeShortenedUrlsOnScreen` on, the link in large type on the screen (main thread;
    // it moves itself there); otherwise nothing.
    void showLargeTypeWithUrl(const QString& url);

    // The running application was started again: the popover (here the status menu) opens.
    bool applicationShouldHandleReopen();
    // The Dock menu's items, as the `.desktop` file's actions.
    static QList<QPair<QString, QString>> applicationDockMenu();

    // The settings and landing-page synchronisation through the sync folder, each with its
    // alerts; `done` hears once how it ended.
    const QStringList& syncedSettingsKeys() const;
    Dict syncedSettings() const;
    void syncUserDefaults(SettingsSync::Done done = {});
    void loadUserDefaults(SettingsSync::Done done = {});
    void syncLandingPage(quint64 slot = 0, SettingsSync::Done done = {});
    void loadLandingPage(quint64 slot = 0, SettingsSync::Done done = {});
    // The user's choice to keep the upload history out of the synchronisation (`sync_isOptedOut`,
    // read at start-up, so a change takes effect at the next start).
    static bool sync_isOptedOut();
    static void sync_optOut(bool optedOut);
    // The history synchronisation (made by setUpCoreData): the ensemble over the history store
    // and its file system, or none (opted out, before set-up, after a reset); one pass (on
    // every save of the history, when the application becomes active, and what the popover
    // asks for after it opened); leaving the ensemble.
    PersistentStoreEnsemble* ensemble() const;
    SyncFolderFileSystem* cloudFileSystem() const;
    void sync_synchronize();
    // The rows' open hover previews: hiding the popover closes all of them.
    void addPreviewPopuover(QObject* panel) { m_previewPopovers.addPreviewPopuover(panel); }
    void removePreviewPopuover(QObject* panel) { m_previewPopovers.removePreviewPopuover(panel); }
    void closeAllPopovers() { m_previewPopovers.closeAllPopovers(); }
    PreviewPopoverRegistry* previewPopovers() { return &m_previewPopovers; }
    void sync_reset();
    void applicationDidBecomeActive();
    void setUpHistorySync();

    // Launch-time prompts.
    void setUpEula();
    void showEulaWindow();
    void eulaAccepted();
    void eulaWindowDismissed();
    void welcomeSkyvessel5();
    void importSkyvessel4Preferences();
    // The preferences of the version before that: read where it kept them, else asked for with
    // chooseSkyvessel3PreferencesRequested(); importSkyvessel3PreferencesFromFile() takes the answer.
    static QString skyvessel3PreferencesPath();
    // The popover offers the import while the file is there and nothing was imported from it.
    static bool offersSkyvessel3Import();
    void importSkyvessel3Preferences();
    void importSkyvessel3PreferencesFromFile(const QString& path);
    // Copies every pair into the settings, unchanged, and says so.
    void importWithPreferences(const Dict& preferences);
    void landingPageUpgrade();
    void runNagNotifications();
    // A click on a user notification or one of its buttons ("default" is the notification).
    void handleNotificationAction(const QString& action, const Dict& userInfo);
    void checkForSkyvessel5App();

    // The start-up steps.
    void resetConstraintVisualisation();
    void keySecureDefaults();
    void clearUploadingFlag();
    void startCrashReporting();
    void drawIdleIcon();
    void initialiseWelcomeFlags();
    void registerDefaults();
    void storeQuickDialDefaults();
    void emptyUploadQueue();
    void clearUploadInProgress();
    void observeNotifications();
    void startReachability();
    void becomeNotificationDelegate();
    void installServicesProvider();
    void clearScreenshotWindows();
    void resetBetaChannel();
    void setUpSoftwareUpdater();
    void setUpDropboxClient();
    void installUrlHandler();
    void setUpFeedbackDialog();
    void setUpLogging();
    void announceSetAsideSettings();
    void setUpCoreData();
    void resetShortcutRegistration();
    void registerConnectionShortcuts();
    void setUpZone();
    void setUpWiggle();
    // Hides and drops the drop zone's window at once (its place or size changed).
    void invalidateDraggingWindow();
    // The drop zone's model, once setUpZone found an X display to watch drags on (just after the
    // tray icon shows; zoneControllerMade() says when).
    DropZoneController* zoneController() const { return m_zone; }
    // Watches the legacy screenshot folder while `legacyScreenshot_enabled` is on (each new
    // picture there is uploaded once), follows a changed folder, and stops when it is off.
    void reloadObserverStatus();
    // The watch, once legacy mode was on (null before).
    ScreenshotFolderWatch* screenshotWatch() const { return m_screenshotWatch; }
    void setUpWebserver();
    void updateDockIconState();
    void clearVideoUploads();
    void reopenSettingsWindow();
    void markLaunchFinished();
    void scheduleCommandLineImports();
    void restoreFloatingCaptures();
    void startAnalytics();
    void logLaunch();
    void countLaunch();
    void maybeShowWhatsNew();
    void showWhatsNewAfterFirstWindows();
    void setUpAutomaticFileDeletions();
    void removeLeftUploadParts();
    void importFilenameConfig();
    void createSortIndexFromLegacySorting();

Q_SIGNALS:
    // The status menu should open where the user can see it (a reopen, `ShowPopover`).
    void showPopoverRequested();
    // The Skyvessel 3 preferences are not where they should be: the user picks the file, starting
    // in this folder.
    void chooseSkyvessel3PreferencesRequested(const QString& startFolder);
    void largeTypeRequested(const QString& url);
    // The drop zone's controller is there (just after the tray icon shows).
    void zoneControllerMade(sv::DropZoneController* zone);

private:
    // The drop zone's controller and the drag probe it follows (setUpZone runs it later).
    void makeZone();

    Keyring& m_keyring;
    DropZoneController* m_zone = nullptr;
    ScreenshotFolderWatch* m_screenshotWatch = nullptr;
    QStringList m_arguments;
    Status m_startError;
    std::shared_future<Result<QString>> m_applicationSecret;
    std::function<void(const QString&)> m_trace;
    std::shared_ptr<UrlOpener> m_urlOpener;
    std::function<void()> m_deletionPass;
    std::function<void()> m_restoreFloating;
    FloatingCaptureOpener m_openFloating;
    std::unique_ptr<RecordingDelivery> m_recordingDelivery;
    std::unique_ptr<GifConversion> m_gifConversion;
    QPointer<VXScreenCapture> m_screenCapture;
    WindowOpeners m_windows;
    std::unique_ptr<HistorySync> m_historySync;
    StatusMenuModel m_statusMenu;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
    QTimer m_automaticFileDeletionsTimer;
    std::optional<bool> m_internetConnection;
    Dict m_uploadInProgress;
    PreviewPopoverRegistry m_previewPopovers;
    qint64 m_launchNumber = 0;
    bool m_didFinishLaunching = false;
    bool m_eulaShown = false;
    bool m_welcomeShown = false;
    // What's New waits for the agreement and the welcome of a first start.
    bool m_whatsNewAfterWelcome = false;
    std::optional<bool> m_wizardSkipSuccess;
    bool m_wizardMode = false;
    RecordingIndicators m_recordingIndicators;
};

} // namespace sv
