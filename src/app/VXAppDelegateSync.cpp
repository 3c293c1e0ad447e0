// The delegate's settings and landing-page synchronisation, over the application's sync folder
// and settings, and the history synchronisation's opt-out switch.
#include "app/LandingPageSync.h"
#include "app/SyncedSettings.h"
#include "app/VXAppDelegate.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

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

} // namespace sv
