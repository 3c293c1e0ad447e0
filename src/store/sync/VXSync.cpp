#include "store/sync/VXSync.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace sv {
namespace {

void store(UserDefaults& defaults, const QString& key, bool value) {
    defaults.setBool(key, value);
    if (const Status written = defaults.synchronize(); !written)
        SV_LOG_ERROR(QStringLiteral("Could not save %1: %2").arg(key, written.error().message));
}

} // namespace

UserDefaults& VXSync::standardDefaults() {
    return UserDefaults::standard();
}

bool VXSync::isLandingPageSynced(UserDefaults& defaults) {
    return defaults.boolForKey(kLandingPageSyncedKey);
}

void VXSync::syncLandingPage(bool synced, UserDefaults& defaults) {
    store(defaults, kLandingPageSyncedKey, synced);
}

bool VXSync::syncPreviewImages(UserDefaults& defaults) {
    return defaults.boolForKey(kPreviewImagesSyncedKey);
}

void VXSync::syncPreviewImages(bool synced, UserDefaults& defaults) {
    store(defaults, kPreviewImagesSyncedKey, synced);
}

void VXSync::authenticate(const QString&, const QString&, ResponseHandler) {}
void VXSync::getUser(ResponseHandler) {}
void VXSync::logout() {}
void VXSync::doSyncLandingPage(const QVariant&) {}

} // namespace sv
