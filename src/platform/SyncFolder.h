#pragma once

// The sync folder: a folder of the user's choice (the setting syncFolder) that a folder-sync tool
// carries between the user's computers. It holds
//   kv.plist    the key-value store: one XML property list of typed values, read whole, and
//               changed only under the lock file ".kv.plist.lock" beside it, by replacing the file
//               as one step (so two processes, or two computers' tools, never mix halves);
//   Documents/  the document folder, whose files are replaced as one step as well.
// Whatever is in the folder is outside input: a file is read only when it is a regular file, no
// symbolic link (nor a folder on its way), and no larger than its cap (OutsideFile.h), so a
// FIFO, a device or a link to another file of the user is refused, logged once and skipped.
// Only these exact names are read: the conflict copies that sync tools leave beside them
// ("kv (conflicted copy).plist", "kv.sync-conflict-….plist") are ignored. Everything here is
// readable with any property-list reader.
// Writes keep the same rule (FolderBelow.h): the chosen folder may itself be a link, but a
// folder in it that is a link ("Documents" made a link to another folder of the user) is
// refused with an error naming it, and nothing is written, replaced or removed through it.
//
// "Signed in" means the setting names an existing folder that can be written. A store that
// cannot be read is never replaced: changes fail with an error naming it, and it stays for the
// user to recover. Thread-safe.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace sv {

class UserDefaults;

inline const QString kSyncFolderErrorDomain = QStringLiteral("net.lumeno.Skyvessel.SyncFolder");

class SyncFolder {
public:
    enum ErrorCode {
        NotSignedIn = 1,
        Damaged = 2,
        NotLocked = 3,
        BadName = 4,
        Missing = 5,
        Unreadable = 6,
        Unwritable = 7
    };

    static inline const QString kFolderKey = QStringLiteral("syncFolder");
    static inline const QString kStoreFileName = QStringLiteral("kv.plist");
    static inline const QString kDocumentsFolderName = QStringLiteral("Documents");
    // What is read at most: the store, and a document unless its reader says less.
    static constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxDocumentBytes = 16 * 1024 * 1024;
    // How long a change waits for the lock file that another holds before it fails (NotLocked).
    static constexpr int kLockWaitMs = 5000;

    // Over the application's user defaults.
    static SyncFolder& shared();
    explicit SyncFolder(UserDefaults& settings);
    SyncFolder(const SyncFolder&) = delete;
    SyncFolder& operator=(const SyncFolder&) = delete;

    // The folder (absolute, symbolic links resolved) while signed in.
    std::optional<QString> folder() const;
    bool isSignedIn() const { return folder().has_value(); }
    // Keeps an existing, writable folder (made absolute) in the setting; "" forgets the folder.
    Status setFolder(const QString& path);

    // The whole store; empty while there is none yet.
    Result<Dict> values() const;
    // Changes the store as one step: under the lock the store is read, `change` edits the values
    // (key → value; a removed key removes the value) and the result replaces the file. An Error
    // from `change`, from reading or writing, or a lock that stays taken for kLockWaitMs leaves
    // the file as it was and is returned. It may wait that long: call it off the main thread.
    using Change = std::function<Status(Dict& values)>;
    Status update(const Change& change);

    // Documents, by plain file name (no folders).
    QString documentPath(const QString& name) const; // "" while not signed in
    bool hasDocument(const QString& name) const;
    // What stands at a document's name: nothing, a regular file (hasDocument()), a symbolic
    // link (the file itself or the document folder), or something else (a FIFO, a device, a
    // folder). A document that is not a regular file is there, but is refused.
    enum class DocumentKind { Missing, Regular, Link, NotRegular };
    DocumentKind documentKind(const QString& name) const;
    Result<QByteArray> readDocument(const QString& name, qint64 maxBytes = kMaxDocumentBytes) const;
    Status writeDocument(const QString& name, const QByteArray& bytes);
    // Removes a document; one that is not there is no failure.
    Status removeDocument(const QString& name);

    QString storePath() const; // "" while not signed in
    static QString lockFileName() { return QStringLiteral(".kv.plist.lock"); }

private:
    Result<QString> signedInFolder() const;
    static Result<Dict> readStore(const QString& root);

    UserDefaults& m_settings;
    std::mutex m_mutex; // threads of this process; the lock file keeps other processes out
};

} // namespace sv
