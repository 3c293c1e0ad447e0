#pragma once

// The one owner of "an upload is running" and of the queue of files waiting for it. An upload
// claims the slot when it passes the queue check and gives it back at its clean-up; a file that
// arrives meanwhile waits here with its caller's completion, so that caller still hears the
// result. The user defaults `isUploading` and `queue` only mirror this state for the interface.
// When the slot is given back, the next waiting file starts on the main queue.

#include "platform/Dict.h"
#include "upload/UploadContext.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <mutex>

namespace sv {

class VXSSHUpload;

struct QueuedUpload {
    QString path;
    UploadCompletionHandler completion;
    UploadCallback uploadCallback;
    QString connection; // where this file was meant to go; empty: the batch's connection
};

class UploadCoordinator {
public:
    static UploadCoordinator& shared();
    UploadCoordinator();

    // True when the slot was free or is already held by this upload (a re-entered call).
    bool claim(const VXSSHUpload* upload);
    // Gives the slot back when this upload holds it; the next waiting file starts afterwards.
    void release(const VXSSHUpload* upload);
    bool isBusy() const;
    bool holds(const VXSSHUpload* upload) const;

    void enqueue(QueuedUpload item);
    qsizetype queuedCount() const;

    // Starts the next waiting file with the batch's connection and overrides; with none left,
    // resets the batch flags. Main thread. Does nothing else while an upload holds the slot.
    void uploadQueue();

    // Forgets everything (start-up, tests).
    void reset();

private:
    // The stored `queue` lists the waiting files of every process.
    static void editStoredQueue(const std::function<void(List&)>& edit);
    static void forgetStoredPaths(const QStringList& started);

    mutable std::mutex m_mutex;
    const VXSSHUpload* m_holder = nullptr;
    std::deque<QueuedUpload> m_queue;
};

} // namespace sv
