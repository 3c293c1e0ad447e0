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
    QString previewFile; // the picture its preview is made from, when not the file itself
    QString shareFolder; // the folder its upload removes at its end (VXSSHUpload::setShareFolder)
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
    // Several at once, in order, with one write of the stored list.
    void enqueue(QList<QueuedUpload> items);
    qsizetype queuedCount() const;
    // Takes one waiting file out: the entry at `position` of the stored `queue`, while that
    // position still holds `path`, and its counterpart among this process's waiting files (the
    // same occurrence of that path), so that it is not uploaded after all. False when the
    // position no longer holds the path.
    bool removeQueued(qsizetype position, const QString& path);

    // Starts the next waiting file with the batch's connection and overrides; with none left,
    // resets the batch flags. Main thread. Does nothing else while an upload holds the slot.
    void uploadQueue();

    // The application quits: no waiting file starts any more, each is kept among the failed
    // uploads offered for retry (the queue itself is emptied at the next start), and every
    // running upload stops as its user's abort would stop it (its temporary files removed,
    // nothing recorded). Main thread.
    void quit();
    bool isQuitting() const;
    // Lets the stopped uploads wind down: runs the main queue until no upload holds the slot and
    // the global queues are idle, for at most `timeoutMs`. False when they were still busy.
    bool waitForUploadsToStop(int timeoutMs);

    // Forgets everything (start-up, tests).
    void reset();

private:
    // The stored `queue` lists the waiting files of every process.
    static void editStoredQueue(const std::function<void(List&)>& edit);
    static void forgetStoredPaths(const QStringList& started);

    mutable std::mutex m_mutex;
    const VXSSHUpload* m_holder = nullptr;
    std::deque<QueuedUpload> m_queue;
    bool m_quitting = false;
};

} // namespace sv
