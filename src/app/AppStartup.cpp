#include "app/AppStartup.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "deletion/DeletionSetup.h"
#include "deletion/connectiontest/ConnectionTestRun.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessLimits.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/PcloudClients.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "store/services/AppLogging.h"
#include "store/services/ManageFilenameHelper.h"
#include "store/services/NotificationHelper.h"
#include "providers/drives/DriveClients.h"
#include "providers/drives/WebDavUploadTask.h"
#include "providers/hosts/ImageHostClients.h"
#include "transports/TransportBranches.h"
#include "upload/dispatch/ProviderBranches.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadLeftovers.h"

namespace sv {

void AppStartup::prepareProcess() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Room for every descriptor the hard limit allows: connections, transfers and files of
    // uploads together must not run out at the usual soft limit of 1,024.
    processlimits::raiseOpenFileLimit();
}

void AppStartup::registerDefaults() {
    UserDefaults::standard().registerDefaults({
        {QStringLiteral("prettifyImage_padding"), qint64(125)},
        {QStringLiteral("prettifyImage_radius"), qint64(8)},
        {QStringLiteral("prettifyImage_shadow"), qint64(8)},
        {QStringLiteral("quickdial_captureAnnotate"), true},
        {QStringLiteral("quickdial_capturePretty"), true},
        {QStringLiteral("quickdial_captureRecording"), true},
        {QStringLiteral("quickdial_captureSelection"), true},
        {QStringLiteral("quickdial_composeNote"), true},
        {QStringLiteral("quickdial_importDevice"), true},
    });
}

void AppStartup::installUploadEnd() {
    // The history opens once, before the first upload can end.
    if (const Status history = VXCoreDataService::historyStore().initCoreData(); !history)
        SV_LOG_ERROR(QStringLiteral("The upload history could not be opened: %1").arg(history.error().toString()));
    announceSetAsideHistory();
    announceReadOnlyHistory();
    VXAppController::install();
    UploadCompletion::setNotifier([](const QString& title, const QString& body, const QString& image,
                                     const Dict& userInfo) {
        NotificationHelper::notifyWithTitle(title, body, image, userInfo);
    });
    registerTransportBranches();
    registerImageHostClients();
    registerDriveClients();
    registerWebDavClients();
    registerProviderBranches();
    registerDeleteMembers();
    registerPcloudClient();
    // Connection tests show the success and error icons for the panel's appearance.
    ConnectionTestRun::setIconNamer([](const QString& state) {
        const VXAppDelegate* delegate = VXAppDelegate::shared();
        return delegate ? delegate->getIconName(state) : VXAppDelegate::getIconName(state, false);
    });
}

Status AppStartup::keySecureDefaults(Keyring& keyring) {
    return keySecureDefaults(loadOrCreateApplicationSecret(keyring));
}

Status AppStartup::keySecureDefaults(const Result<QString>& secret) {
    if (!secret)
        return secret.error();
    SecureDefaults::standard().setSecret(*secret);
    return {};
}

std::shared_future<Result<QString>> AppStartup::lookUpApplicationSecret(Keyring& keyring) {
    return std::async(std::launch::async,
                      [&keyring] { return loadOrCreateApplicationSecret(keyring); })
        .share();
}

void AppStartup::clearUploadingFlag() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(QStringLiteral("isUploading"), false);
    defaults.synchronize();
}

void AppStartup::emptyUploadQueue() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.remove(QStringLiteral("queue"));
    defaults.synchronize();
    // The coordinator starts listening for `uploadStart` and `uploadQueue` with nothing waiting.
    UploadCoordinator::shared().reset();
    // No upload runs yet: what encrypted uploads of an earlier run left behind goes now.
    UploadLeftovers::removeAtStart();
}

void AppStartup::setUpLogging() {
    log::setUpFileLogging(paths::logFolder());
    SV_LOG_INFO(QStringLiteral("Skyvessel starts"));
}

void AppStartup::announceSetAsideSettings() {
    const auto damage = UserDefaults::standard().damage();
    if (!damage || damage->keptAs.isEmpty())
        return;
    Alert alert;
    alert.identifier = QStringLiteral("settings.setAside");
    alert.title = QStringLiteral("Your settings could not be read");
    alert.text = QStringLiteral("The settings file was damaged, so Skyvessel started with its "
                                "default settings. The damaged file was kept as \"%1\".")
                     .arg(damage->keptAs);
    alert.buttons = {QStringLiteral("OK")};
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert);
}

namespace {

// What the new history holds of the damaged one; nothing when it held no upload that was seen.
QString salvagedSentence(const history::Salvaged& salvaged) {
    if (salvaged.uploads > 0 && salvaged.unreadUploads > 0)
        return QStringLiteral(" %1 uploads that could still be read were copied into the new "
                              "history; %2 could not be read.")
            .arg(salvaged.uploads)
            .arg(salvaged.unreadUploads);
    if (salvaged.uploads > 0 && salvaged.unreadUploads == 0)
        return QStringLiteral(" All of its %1 uploads could still be read and were copied into "
                              "the new history.")
            .arg(salvaged.uploads);
    if (salvaged.uploads > 0)
        return QStringLiteral(" %1 uploads that could still be read were copied into the new "
                              "history; how many could not be read is not known.")
            .arg(salvaged.uploads);
    if (salvaged.unreadUploads > 0)
        return QStringLiteral(" None of its %1 uploads could be read.").arg(salvaged.unreadUploads);
    return {};
}

} // namespace

void AppStartup::announceSetAsideHistory() {
    const HistoryStore& store = VXCoreDataService::historyStore();
    const QString kept = store.setAsideCopy();
    if (kept.isEmpty())
        return;
    Alert alert;
    alert.identifier = QStringLiteral("history.setAside");
    alert.title = QStringLiteral("Your upload history could not be read");
    alert.text = QStringLiteral("The upload history was damaged, so Skyvessel started with a new, "
                                "empty history. The damaged file was kept as \"%1\".")
                     .arg(kept) +
                 salvagedSentence(store.salvaged());
    alert.buttons = {QStringLiteral("OK")};
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert);
}

void AppStartup::announceReadOnlyHistory() {
    const HistoryStore& store = VXCoreDataService::historyStore();
    if (!store.isReadOnly())
        return;
    Alert alert;
    alert.identifier = QStringLiteral("history.readOnly");
    alert.title = QStringLiteral("Your upload history cannot be saved");
    alert.text = QStringLiteral("The upload history \"%1\" is read-only: Skyvessel shows it, but "
                                "new uploads are not kept in it. Let your user write the file and "
                                "its folder, then quit and open Skyvessel again.")
                     .arg(store.path());
    alert.buttons = {QStringLiteral("OK")};
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert);
}

void AppStartup::startAnalytics() {
    AppLogging::shared().initializeIfAllowed();
    AppLogging::shared().track(QStringLiteral("app_launch"), {{QStringLiteral("beta"), QStringLiteral("false")}});
}

Result<StartupReport> AppStartup::report() {
    auto folder = paths::applicationFolder();
    if (!folder)
        return folder.error();
    return StartupReport{*folder, UserDefaults::standard().filePath(), paths::logFolder()};
}

Result<StartupReport> AppStartup::run(Keyring& keyring) {
    if (Status keyed = keySecureDefaults(keyring); !keyed)
        return keyed.error();
    clearUploadingFlag();
    registerDefaults();
    emptyUploadQueue();
    setUpLogging();
    announceSetAsideSettings();
    installUploadEnd();
    startAnalytics();
    ManageFilenameHelper::importFilenameConfig();
    VXCoreDataService::sharedInstance().createSortIndexFromLegacySorting();
    return report();
}

} // namespace sv
