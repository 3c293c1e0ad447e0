// The delegate's settings and landing-page synchronisation, over the application's sync folder
// and settings, and the history synchronisation's opt-out switch.
#include "app/LandingPageSync.h"
#include "app/SyncedSettings.h"
#include "app/VXAppDelegate.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "store/sync/HistorySync.h"

#include <QGuiApplication>

namespace sv {

namespace {
const QString kOptedOutKey = QStringLiteral("sync_isOptedOut");
} // namespace

const QStringList& VXAppDelegate::syncedSettingsKeys() const {
    return syncedsettings::syncedSettingsKeys();
}

Dict VXAppDelegate::syncedSettings() const {
    return syncedsettings::syncedSettings();
}

void VXAppDelegate::syncUserDefaults(SettingsSync::Done done) {
    SettingsSync(SyncFolder::shared(), SecureDefaults::standard())
        .syncUserDefaults(std::move(done));
}

void VXAppDelegate::loadUserDefaults(SettingsSync::Done done) {
    SettingsSync(SyncFolder::shared(), SecureDefaults::standard())
        .loadUserDefaults(std::move(done));
}

void VXAppDelegate::syncLandingPage(quint64 slot, SettingsSync::Done done) {
    LandingPageSync(SyncFolder::shared()).syncLandingPage(slot, std::move(done));
}

void VXAppDelegate::loadLandingPage(quint64 slot, SettingsSync::Done done) {
    LandingPageSync(SyncFolder::shared()).loadLandingPage(slot, std::move(done));
}

bool VXAppDelegate::sync_isOptedOut() {
    return UserDefaults::standard().boolForKey(kOptedOutKey);
}

void VXAppDelegate::sync_optOut(bool optedOut) {
    UserDefaults::standard().setBool(kOptedOutKey, optedOut);
    UserDefaults::standard().synchronize();
}

PersistentStoreEnsemble* VXAppDelegate::ensemble() const {
    return m_historySync ? m_historySync->ensemble() : nullptr;
}

SyncFolderFileSystem* VXAppDelegate::cloudFileSystem() const {
    return m_historySync ? m_historySync->cloudFileSystem() : nullptr;
}

void VXAppDelegate::sync_synchronize() {
    if (m_historySync)
        m_historySync->sync_synchronize();
    else
        SV_LOG_INFO(QStringLiteral("Sync: Synchronizing..."));
}

void VXAppDelegate::sync_reset() {
    if (m_historySync)
        m_historySync->sync_reset();
}

void VXAppDelegate::applicationDidBecomeActive() {
    sync_synchronize();
    reloadObserverStatus();
}

// The history part of the start-up step that opens the store.
void VXAppDelegate::setUpHistorySync() {
    m_historySync = std::make_unique<HistorySync>(VXCoreDataService::historyStore(),
                                                  SyncFolder::shared(), UserDefaults::standard());
    m_historySync->setUpCoreData();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        applicationDidBecomeActive();
                });
}

} // namespace sv
