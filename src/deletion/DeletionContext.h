#pragma once

// The state one deletion runs in, in place of an upload's: the result texts' settings and an
// abort flag. It listens to `abortUpload` only to set that flag, and its end posts
// `reloadPopover` and `updateMenuBarIcon`; it never touches what belongs to uploads
// (`isUploading`, `queue`, `aborted`, temporary files), so a deletion next to a running upload
// leaves that upload's state alone.

#include "platform/NotificationCenter.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace sv {

class DeletionContext {
public:
    static std::shared_ptr<DeletionContext> create();
    DeletionContext(const DeletionContext&) = delete;
    DeletionContext& operator=(const DeletionContext&) = delete;

    bool isAborted() const { return m_aborted.load(); }

    // Suppresses the result alerts and the user notification of a success.
    void setOmitDeletionNotification(bool omit) { m_omit = omit; }
    bool omitDeletionNotification() const { return m_omit.load(); }
    // The title of the success notification; "File Deleted" when empty.
    void setDeletionFilename(const QString& name);
    QString deletionFilename() const;

    // Ends the deletion's work (once; later calls do nothing).
    void finish();

private:
    DeletionContext() = default;

    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_omit{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_mutex;
    QString m_deletionFilename;
    std::unique_ptr<ScopedObserver> m_abortObserver;
};

} // namespace sv
