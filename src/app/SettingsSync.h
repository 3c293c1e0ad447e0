#pragma once

// Carrying the settings between the user's computers through the sync folder's key-value store.
// A push stores every synchronised setting that has a value here under "sv_sync_v1" as
// {"last_changed": time of the push, "value": the value}, beside the time of the push, the
// computer's name and the version that pushed. A setting that the encrypted user defaults keep
// travels as its plain typed value and is encrypted again, under this installation's secret,
// when it is loaded. Settings that hold credentials never travel. A load asks first, then writes
// only the synchronised settings, each only when its kind fits (the rule of the preferences
// import), and leaves everything else found in the folder alone.
//
// The operations are started on the main thread and read and write the sync folder on a worker;
// they show their alerts through the alert service and go on when an alert was answered, then
// call `done` once on the main thread.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace sv {

class SecureDefaults;
class SyncFolder;

// How an operation of the settings or landing-page synchronisation ended.
enum class SyncOutcome { Completed, Cancelled, Failed };

class SettingsSync {
public:
    static inline const QString kSettingsKey = QStringLiteral("sv_sync_v1");
    static inline const QString kTimeKey = QStringLiteral("sv_sync_ts");
    static inline const QString kComputerKey = QStringLiteral("sv_sync_mac");
    static inline const QString kVersionKey = QStringLiteral("sv_sync_version");
    static inline const QString kLastChangedKey = QStringLiteral("last_changed");
    static inline const QString kValueKey = QStringLiteral("value");

    using Done = std::function<void(SyncOutcome)>;

    SettingsSync(SyncFolder& folder, SecureDefaults& settings);

    // What a push carries: each synchronised setting that has a value here (registered defaults
    // included), as its plain typed value; credentials left out.
    Dict settingsToPush() const;

    // syncUserDefaults: pushes the settings (on a worker). Asked for again while its push into
    // the same folder runs, it starts none and `done` hears that push's outcome.
    void syncUserDefaults(Done done = {});
    // loadUserDefaults: reads the folder's store on a worker, then asks on the main thread and
    // loads the settings.
    void loadUserDefaults(Done done = {});

    // The push itself, without alerts, on the calling thread (it may wait for the folder's lock).
    Status push();
    // The load itself, without asking: the keys written and those left alone.
    struct LoadReport {
        QStringList written;
        QStringList refused;
    };
    LoadReport load(const Dict& entries);

    // Now, as the store keeps times (its property list holds whole seconds).
    static QDateTime pushTime();
    // "%@ %@": the short version and the build number.
    static QString versionString();

private:
    void offerLoad(const Result<Dict>& values, const Done& done);

    SyncFolder& m_folder;
    SecureDefaults& m_settings;
};

} // namespace sv
