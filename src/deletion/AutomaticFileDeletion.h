#pragma once

// The automatic-deletion pass: every due record, soonest first, one after another as a chain of
// continuations on the main thread (it never waits there for a deletion whose answer arrives on
// the main thread). Type 1 leaves the history; type 2 is deleted from its server first and left
// in the history when that fails; offline, type 2 waits for a later pass. A type-2 record that
// another device brought by the history synchronisation (HistoryStore::arrivalDevice) is left
// to that device, unless the user confirms: at the end of the pass one alert lists those records
// (Delete / Keep); Delete deletes them as the pass deletes its own, Keep leaves them to their
// device and keeps them out of the question while the application runs. One user notification
// counts the server deletions. A pass never overlaps another.

#include "store/HistoryStore.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <memory>

namespace sv {

class AutomaticFileDeletion {
public:
    struct Options {
        std::function<QDateTime()> clock; // "now" for the due dates; the real clock when empty
        std::function<bool()> online;     // the network state; UploadEnvironment's when empty
    };

    // The pass of the application's history.
    static AutomaticFileDeletion& shared();
    AutomaticFileDeletion(HistoryStore& store, Options options = {});
    ~AutomaticFileDeletion();

    // Starts one pass; `done` runs on the main thread after the last record with the number of
    // records deleted from their servers. False (and nothing runs) while a pass is running.
    bool automaticFileDeletion(std::function<void(int deletedFromServer)> done = {});
    bool isRunning() const;

    void setOptions(Options options);

    // A record leaves the history: deleted and saved, the type-4 event, then "uploadEndDone"
    // and "reloadHistory".
    static void removeFromHistory(HistoryStore& store, const HistoryStore::UploadPtr& upload);
    // "1 file has been automatically deleted because they expired." / "%lu files …".
    static QString notificationBody(int count);

private:
    struct Pass;
    void next(const std::shared_ptr<Pass>& pass);
    void finish(const std::shared_ptr<Pass>& pass);
    void askAboutSynced(const std::shared_ptr<Pass>& pass);

    HistoryStore& m_store;
    Options m_options;
    std::shared_ptr<Pass> m_running;
    QSet<QString> m_kept; // synced records the user chose to keep

    std::shared_ptr<bool> m_alive;
};

} // namespace sv
