#pragma once

// The client of the maker's former sync service, switched off: there is no instance, so nothing
// is ever sent. What remains are the two user switches (kept in the user defaults, written to
// disk at once) and the entry points that the older sync and landing-page settings still
// address; callers check sharedInstance() first, and with no instance their call has no effect
// and no callback ever runs. History and settings travel through the folder-backed sync instead.

#include "platform/Dict.h"

#include <QString>
#include <functional>

namespace sv {

class UserDefaults;

class VXSync {
public:
    static inline const QString kLandingPageSyncedKey = QStringLiteral("isLandingPageSynced");
    static inline const QString kPreviewImagesSyncedKey = QStringLiteral("isPreviewImagesSynced");

    using ResponseHandler = std::function<void(const Dict& response, const QString& error)>;

    // Always none.
    static VXSync* sharedInstance() { return nullptr; }

    static bool isLandingPageSynced(UserDefaults& defaults = standardDefaults());
    static void syncLandingPage(bool synced, UserDefaults& defaults = standardDefaults());
    static bool syncPreviewImages(UserDefaults& defaults = standardDefaults());
    static void syncPreviewImages(bool synced, UserDefaults& defaults = standardDefaults());

    // Without effect; the callbacks are never called.
    void authenticate(const QString& user, const QString& password, ResponseHandler completion);
    void getUser(ResponseHandler completion);
    void logout();
    void doSyncLandingPage(const QVariant& ignored);

private:
    VXSync() = default;
    static UserDefaults& standardDefaults();
};

} // namespace sv
