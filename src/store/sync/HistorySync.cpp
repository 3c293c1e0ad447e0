#include "store/sync/HistorySync.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/sync/ChangeSet.h"

#include <QSet>

namespace sv {

HistorySync::HistorySync(HistoryStore& store, SyncFolder& folder, UserDefaults& defaults)
    : m_store(store)
    , m_folder(folder)
    , m_defaults(defaults) {}

HistorySync::~HistorySync() {
    if (m_saveObserver)
        m_store.removeSaveObserver(m_saveObserver);
    m_alive.reset();
    if (m_ensemble)
        m_ensemble->setDelegate(nullptr);
}

bool HistorySync::sync_isOptedOut() const {
    return m_defaults.boolForKey(kOptedOutKey);
}

void HistorySync::sync_optOut(bool optedOut) {
    m_defaults.setBool(kOptedOutKey, optedOut);
    m_defaults.synchronize();
}

void HistorySync::setUpCoreData() {
    m_store.save();
    if (sync_isOptedOut())
        return;
    SV_LOG_INFO(QStringLiteral("Sync: Opt In"));
    // The ensemble's own lines go into the application log at error level.
    PersistentStoreEnsemble::setLogHandler([](const QString& line) {
        SV_LOG_ERROR(QStringLiteral("PersistentStoreEnsemble: %1").arg(line));
    });
    m_fileSystem = std::make_shared<SyncFolderFileSystem>(m_folder);
    m_ensemble = std::make_unique<PersistentStoreEnsemble>(kEnsembleIdentifier, m_store.path(),
                                                           m_fileSystem);
    m_ensemble->setDelegate(this);
    m_saveObserver = m_store.addSaveObserver([this] {
        SV_LOG_INFO(QStringLiteral("Sync: MOC saved, synchronizing..."));
        sync_synchronize();
    });
}

void HistorySync::sync_synchronize(Done done) {
    // Most users never choose a sync folder: every save would otherwise try to join a folder
    // that does not exist and log its failure.
    if (m_ensemble && !m_folder.isSignedIn()) {
        if (done)
            done(SyncPassOutcome::NoFolder);
        return;
    }
    SV_LOG_INFO(QStringLiteral("Sync: Synchronizing..."));
    if (!m_ensemble) {
        if (done)
            done(SyncPassOutcome::NoEnsemble);
        return;
    }
    if (m_running) {
        m_againRequested = true;
        if (done)
            m_again.push_back(std::move(done));
        return;
    }
    std::vector<Done> waiting;
    if (done)
        waiting.push_back(std::move(done));
    runPass(std::move(waiting));
}

void HistorySync::runPass(std::vector<Done> waiting) {
    m_running = true;
    const std::weak_ptr<int> alive = m_alive;
    if (m_ensemble->isLeeched()) {
        m_ensemble->mergeWithCompletion(
            [this, alive, waiting = std::move(waiting)](std::optional<Error> error) mutable {
                if (!alive.lock())
                    return;
                SV_LOG_INFO(QStringLiteral("Sync: Merged"));
                if (error)
                    SV_LOG_ERROR(QStringLiteral("Error merging: %1").arg(error->toString()));
                passFailed(error);
                passEnded(error ? SyncPassOutcome::MergeFailed : SyncPassOutcome::Merged,
                          std::move(waiting));
            });
        return;
    }
    m_ensemble->leechPersistentStore([this, alive, waiting = std::move(waiting)](
                                         std::optional<Error> error) mutable {
        if (!alive.lock())
            return;
        SV_LOG_INFO(QStringLiteral("Sync: Leeched"));
        if (error)
            SV_LOG_ERROR(QStringLiteral("Could not leech to ensemble: %1").arg(error->toString()));
        passFailed(error);
        passEnded(error ? SyncPassOutcome::LeechFailed : SyncPassOutcome::Leeched,
                  std::move(waiting));
    });
}

void HistorySync::passFailed(const std::optional<Error>& error) {
    m_lastError = error;
    // A folder of the sync folder made a link stops every pass the same way: the user hears it
    // once per run (and per folder), not on every save.
    if (!error || error->domain != ensemble::kErrorDomain || error->code != ensemble::FolderRefused)
        return;
    static QSet<QString> told;
    if (told.contains(error->message))
        return;
    told.insert(error->message);
    showWarning(QStringLiteral("historySyncFolderRefused"),
                QStringLiteral("Your upload history is not synchronized"), error->message);
}

void HistorySync::passEnded(SyncPassOutcome outcome, std::vector<Done> waiting) {
    m_running = false;
    for (const Done& done : waiting)
        done(outcome);
    if (!m_againRequested || !m_ensemble)
        return;
    m_againRequested = false;
    std::vector<Done> next;
    next.swap(m_again);
    runPass(std::move(next));
}

void HistorySync::sync_reset() {
    if (!m_ensemble)
        return;
    m_ensemble->setDelegate(nullptr);
    m_ensemble->dismantle();
    m_ensemble.reset();
    m_running = false;
    // Requests that waited for the running pass hear that there is no ensemble any more.
    std::vector<Done> waiting;
    waiting.swap(m_again);
    m_againRequested = false;
    for (const Done& done : waiting)
        done(SyncPassOutcome::NoEnsemble);
}

void HistorySync::persistentStoreEnsembleDidSaveMergeChanges(PersistentStoreEnsemble&,
                                                             const MergeReport& report) {
    SV_LOG_INFO(QStringLiteral("Sync: Merge changes"));
    SV_LOG_DEBUG(QStringLiteral("History sync: %1 changes from %2 files")
                     .arg(report.changes)
                     .arg(report.appliedFiles));
    m_store.mergeChangesFromSync(report.changedUploads, report.changedTagsOrRules);
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::syncDone); });
}

} // namespace sv
