#pragma once

// The application's side of the history synchronisation: whether it is on, the ensemble over
// the history store made at start-up, the passes (join first, merge after), the merged changes
// folded into the store's records with "syncDone" posted, and leaving the ensemble. The
// delegate's sync methods are these; svtool drives the same object.

#include "store/sync/PersistentStoreEnsemble.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class HistoryStore;
class SyncFolder;
class UserDefaults;

// NoFolder: no sync folder is chosen, so there is nothing to join or merge (and nothing to log).
enum class SyncPassOutcome { NoEnsemble, NoFolder, Leeched, LeechFailed, Merged, MergeFailed };

class HistorySync : public PersistentStoreEnsemble::Delegate {
public:
    static inline const QString kEnsembleIdentifier = QStringLiteral("Skyvessel6");
    static inline const QString kOptedOutKey = QStringLiteral("sync_isOptedOut");
    using Done = std::function<void(SyncPassOutcome)>;

    HistorySync(HistoryStore& store, SyncFolder& folder, UserDefaults& defaults);
    ~HistorySync() override;
    HistorySync(const HistorySync&) = delete;
    HistorySync& operator=(const HistorySync&) = delete;

    bool sync_isOptedOut() const;
    // Taken at the next start.
    void sync_optOut(bool optedOut);

    // The start-up step: saves the store; unless opted out, makes the ensemble and starts a
    // pass after every save of the store.
    void setUpCoreData();
    // One pass; `done` hears how it ended (main thread). A request while a pass runs is run
    // once more after it.
    void sync_synchronize(Done done = {});
    // Leaves and dismantles the ensemble (until the next start).
    void sync_reset();

    PersistentStoreEnsemble* ensemble() const { return m_ensemble.get(); }
    SyncFolderFileSystem* cloudFileSystem() const { return m_fileSystem.get(); }
    bool isPassRunning() const { return m_running; }
    // Why the last pass failed (none after one that did not).
    const std::optional<Error>& lastPassError() const { return m_lastError; }
    // Global identifiers of records are their `identifier`.
    template <typename Records> static QStringList globalIdentifiers(const Records& records) {
        QStringList identifiers;
        for (const auto& record : records)
            identifiers.append(record->identifier);
        return identifiers;
    }

    void persistentStoreEnsembleDidSaveMergeChanges(PersistentStoreEnsemble& ensemble,
                                                    const MergeReport& report) override;

private:
    void runPass(std::vector<Done> waiting);
    void passEnded(SyncPassOutcome outcome, std::vector<Done> waiting);
    void passFailed(const std::optional<Error>& error);

    HistoryStore& m_store;
    SyncFolder& m_folder;
    UserDefaults& m_defaults;
    std::shared_ptr<SyncFolderFileSystem> m_fileSystem;
    std::unique_ptr<PersistentStoreEnsemble> m_ensemble;
    quint64 m_saveObserver = 0;
    bool m_running = false;
    std::vector<Done> m_again; // requests made during the running pass
    bool m_againRequested = false;
    std::optional<Error> m_lastError;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace sv
