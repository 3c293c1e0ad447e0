#pragma once

// One history record for the length of one action: whether its link is handed out presigned,
// a freshly presigned link, its access-restricted link, and the deletion of its remote objects.
// Callers make a new VXUpload per action, on the main thread.
//
// Deletion is asynchronous: deleteFromServer() returns at once and `done` runs exactly once, on
// the main thread, when the remote work has finished (or an alert was answered). The caller
// removes the record from the history in `done` when the outcome says so, never before.

#include "platform/Dict.h"
#include "store/HistoryStore.h"
#include "store/Upload.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

struct DeletionOutcome {
    bool removeFromHistory = false; // the caller deletes the record
    bool deleted = false;           // the remote objects are known to be gone
    QString reason;                 // why the record stays, or what was chosen
};

class VXUpload {
public:
    using Done = std::function<void(const DeletionOutcome&)>;

    // A record of `store` (the application's history by default).
    static std::unique_ptr<VXUpload> initWith(HistoryStore::UploadPtr upload);
    VXUpload(HistoryStore& store, HistoryStore::UploadPtr upload);

    const HistoryStore::UploadPtr& upload() const { return m_upload; }
    bool omitDeletionNotification() const { return m_omitDeletionNotification; }
    void setOmitDeletionNotification(bool omit) { m_omitDeletionNotification = omit; }
    std::optional<bool> fromSync() const { return m_fromSync; }
    void setFromSync(std::optional<bool> fromSync) { m_fromSync = fromSync; }

    // The record's payload dictionary; empty (and logged) when it cannot be decoded.
    Dict payload() const;

    // True for an "s3" or "customs3" record whose connection exists and whose payload marks
    // its link as presigned.
    bool needsPresignedUrl() const;
    // A new presigned GET link valid for 604,800 seconds: the payload's bucket and endpoint,
    // the connection's keys, region, TLS and path style. None when it cannot be made.
    std::optional<QString> getPresignedUrl() const;
    // The record's direct link and name on the access-restriction service; none without them.
    std::optional<QString> getURLForAccessRestriction() const;

    void deleteFromServer(Done done);
    // `unattended`: nobody watches (the automatic deletion, a deletion of many selected
    // records): no alert asks about a missing connection.
    void deleteFromServer(bool unattended, Done done);

    // The record's preview files in the application folder.
    static QStringList previewFiles(const QString& identifier);

private:
    HistoryStore& m_store;
    HistoryStore::UploadPtr m_upload;
    bool m_omitDeletionNotification = false;
    std::optional<bool> m_fromSync;
};

// Removes a record from the history after a deletion the user asked for: deletes and saves it
// and logs "… has been deleted from history" (type 3). Main thread.
Status removeDeletedUploadFromHistory(HistoryStore& store, const HistoryStore::UploadPtr& upload);

} // namespace sv
