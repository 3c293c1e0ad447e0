#pragma once

// The history synchronisation's ensemble: the history file joined to the sync folder. Each
// installation is a device with its own identifier and writes only its own folder
// History/<ensemble>/<device>/ of the sync folder, numbered change-set files (ChangeSet.h),
// each replaced as one step. The other devices' files are read and merged into the history file:
// per record the later change wins (then the larger device identifier), and a deletion stays as
// a tombstone so that no other device brings the record back. Since every file holds whole
// records with their times, files may be applied in any order, and a file a device no longer
// has (compacted away) is covered by its newer baseline.
//
// The local changes come from the journal that the history file's triggers keep (every writer
// of the file is covered); joining writes a baseline of the whole store, merging applies the
// files not yet applied (each in one transaction, a damaged one skipped whole and logged) and
// then writes the local changes since the last export. A device compacts its own files into a
// new baseline when they grow past a few hundred.
//
// The synchronous operations use a connection of their own on the calling thread; the queued
// ones run one at a time on the ensemble's queue and complete on the main thread.

#include "platform/Dispatch.h"
#include "platform/Error.h"
#include "platform/FolderBelow.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace sv {

class SyncFolder;

// Where the ensembles keep their files: the sync folder of the settings.
class SyncFolderFileSystem {
public:
    explicit SyncFolderFileSystem(SyncFolder& folder)
        : m_folder(folder) {}
    // <sync folder>/History/<ensemble>; an Error while no sync folder is set.
    Result<QString> ensembleFolder(const QString& ensembleIdentifier) const;
    // The device's own folder <sync folder>/History/<ensemble>/<device>, opened for writing
    // (made with `create`); an Error naming the folder when one on the way is a symbolic link
    // or no folder, so that no change set is written, and none removed, wherever a link points.
    Result<FolderBelow> deviceFolder(const QString& ensembleIdentifier, const QString& device,
                                     bool create) const;

private:
    SyncFolder& m_folder;
};

struct MergeReport {
    int appliedFiles = 0;
    int skippedFiles = 0;
    int changes = 0;              // records inserted, changed or removed here
    QSet<QString> changedUploads; // their identifiers
    bool changedTagsOrRules = false;
    bool changedStore() const { return changes > 0; }
};

struct EnsembleStatus {
    bool joined = false;
    QString device;
    QMap<QString, qint64> lastApplied; // device → highest file number applied
    int ownFiles = 0;
};

class PersistentStoreEnsemble {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Main thread, after a merge that changed the history file.
        virtual void persistentStoreEnsembleDidSaveMergeChanges(PersistentStoreEnsemble& ensemble,
                                                                const MergeReport& report) = 0;
    };
    using Completion = std::function<void(std::optional<Error>)>;
    // Log lines of the ensemble (warnings and errors), for the application's log.
    using LogHandler = std::function<void(const QString& line)>;

    // Own files above this many are compacted into a new baseline.
    static constexpr int kCompactAbove = 200;
    // Records in one file of a baseline.
    static constexpr int kBaselinePart = 2000;

    PersistentStoreEnsemble(QString ensembleIdentifier, QString storePath,
                            std::shared_ptr<SyncFolderFileSystem> fileSystem);
    ~PersistentStoreEnsemble(); // waits for a queued operation

    const QString& ensembleIdentifier() const { return m_identifier; }
    static void setLogHandler(LogHandler handler);

    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* delegate() const { return m_delegate; }
    // Whether the history file has joined (as last read). The file is first read on the queue
    // (the ensemble is made on the way to the tray icon); until then this waits for that read.
    bool isLeeched() const {
        m_firstRead.wait();
        return m_leeched.load();
    }

    // Queued forms.
    void leechPersistentStore(Completion completion);
    void mergeWithCompletion(Completion completion);
    // Leaves the ensemble: the file stops journaling and forgets what it read; its own files in
    // the folder stay. Waits for a queued operation.
    void dismantle();

    // Synchronous forms.
    Status leech();
    Result<MergeReport> merge();
    Status deleech();
    Result<EnsembleStatus> status() const;

private:
    QString m_identifier;
    QString m_storePath;
    std::shared_ptr<SyncFolderFileSystem> m_fileSystem;
    Delegate* m_delegate = nullptr;
    std::atomic<bool> m_leeched{false};
    std::shared_future<void> m_firstRead;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // what queued completions check
    std::unique_ptr<dispatch::SerialQueue> m_queue;
};

} // namespace sv
