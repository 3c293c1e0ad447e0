#pragma once

// Carrying the custom landing-page designs between the user's computers through the sync
// folder. A design travels as its page ("customLandingPageSync.html" for slot 0,
// "customLandingPageSync<n>.html" otherwise) and its preview ("customLandingPageSync<n>.png",
// slot 0 included) in the folder's Documents, with the time of the push ("sv_sync_lp_ts" for
// slot 0, "sv_sync_lp_ts<n>" otherwise), the pushing computer ("sv_sync_lp_mac") and the design's
// name ("sv_sync_lp_name<n>") in its key-value store. Every file is replaced as one step, on
// either side, so neither computer is ever left with half a design.
//
// The operations are started on the main thread; a push writes the folder on a worker, a load
// reads the folder and sanitises the design (it is outside HTML) on a worker first. They show their
// alerts through the alert service and go on when an alert was answered, then call `done` once on
// the main thread.

#include "app/SettingsSync.h"

#include <QString>

namespace sv {

class SyncFolder;

class LandingPageSync {
public:
    static inline const QString kComputerKey = QStringLiteral("sv_sync_lp_mac");
    // The largest design loaded from the folder (the folder reads no links, FIFOs or devices).
    static constexpr qint64 kMaxDesignBytes = 2 * 1024 * 1024;
    static QString timeKey(quint64 slot);
    static QString nameKey(quint64 slot);
    static QString pageName(quint64 slot);
    static QString previewName(quint64 slot);

    using Done = SettingsSync::Done;

    explicit LandingPageSync(SyncFolder& folder);

    // syncLandingPage: pushes the design of one slot (on a worker). Asked for again while the
    // slot's push into the same folder runs, it starts none and `done` hears that push's outcome.
    void syncLandingPage(quint64 slot, Done done = {});
    // loadLandingPage: asks, then loads the design of one slot.
    void loadLandingPage(quint64 slot, Done done = {});

private:
    SyncFolder& m_folder;
};

} // namespace sv
