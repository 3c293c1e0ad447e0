#include "upload/UploadCoordinator.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "upload/UploadKeys.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace sv {

UploadCoordinator& UploadCoordinator::shared() {
    static UploadCoordinator coordinator;
    return coordinator;
}

UploadCoordinator::UploadCoordinator() {
    auto& center = NotificationCenter::defaultCenter();
    // The observer of `uploadStart`: the interface learns that a transfer runs.
    center.addObserver(notes::uploadStart, [](const Notification&) {
        UserDefaults::standard().setBool(uploadkeys::isUploading, true);
        UserDefaults::standard().synchronize();
    });
    center.addObserver(notes::uploadQueue, [this](const Notification&) {
        dispatch::mainOrNow([this] { uploadQueue(); });
    });
}

bool UploadCoordinator::claim(const VXSSHUpload* upload) {
    std::lock_guard lock(m_mutex);
    if (m_holder && m_holder != upload)
        return false;
    m_holder = upload;
    return true;
}

void UploadCoordinator::release(const VXSSHUpload* upload) {
    {
        std::lock_guard lock(m_mutex);
        if (m_holder != upload)
            return;
        m_holder = nullptr;
    }
    dispatch::main([this] { uploadQueue(); });
}

bool UploadCoordinator::isBusy() const {
    std::lock_guard lock(m_mutex);
    return m_holder != nullptr;
}

bool UploadCoordinator::holds(const VXSSHUpload* upload) const {
    std::lock_guard lock(m_mutex);
    return upload && m_holder == upload;
}

void UploadCoordinator::enqueue(QueuedUpload item) {
    const QString path = item.path;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    editStoredQueue([&path](List& paths) { paths << path; });
}

void UploadCoordinator::enqueue(QList<QueuedUpload> items) {
    if (items.isEmpty())
        return;
    QStringList paths;
    {
        std::lock_guard lock(m_mutex);
        for (QueuedUpload& item : items) {
            paths << item.path;
            m_queue.push_back(std::move(item));
        }
    }
    editStoredQueue([&paths](List& stored) {
        for (const QString& path : paths)
            stored << path;
    });
}

qsizetype UploadCoordinator::queuedCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_queue.size());
}

bool UploadCoordinator::removeQueued(qsizetype position, const QString& path) {
    bool removed = false;
    qsizetype occurrence = 0; // how many entries of the same path stand before it
    editStoredQueue([&](List& paths) {
        if (position < 0 || position >= paths.size() || dict::toString(paths.at(position)) != path)
            return;
        for (qsizetype i = 0; i < position; ++i)
            occurrence += dict::toString(paths.at(i)) == path ? 1 : 0;
        paths.removeAt(position);
        removed = true;
    });
    if (!removed)
        return false;
    UploadCompletionHandler completion;
    {
        std::lock_guard lock(m_mutex);
        auto chosen = m_queue.end();
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->path != path)
                continue;
            chosen = it; // the last one when fewer wait here than are stored
            if (occurrence-- == 0)
                break;
        }
        if (chosen != m_queue.end()) {
            completion = std::move(chosen->completion);
            m_queue.erase(chosen);
        }
    }
    // A caller waiting for this file hears that it was not uploaded.
    if (completion)
        completion(false, QString());
    return true;
}

// The stored list holds the waiting files of every process, so each one edits only its own
// entries, where the list is stored.
void UploadCoordinator::editStoredQueue(const std::function<void(List&)>& edit) {
    UserDefaults::standard().update([&edit](Dict& values) {
        List paths = dict::toList(values.value(uploadkeys::queue));
        edit(paths);
        if (paths.isEmpty())
            values.remove(uploadkeys::queue);
        else
            values.insert(uploadkeys::queue, paths);
        return Status();
    });
}

void UploadCoordinator::forgetStoredPaths(const QStringList& started) {
    if (started.isEmpty())
        return;
    editStoredQueue([&started](List& paths) {
        for (const QString& path : started)
            paths.removeOne(path);
    });
}

void UploadCoordinator::uploadQueue() {
    UserDefaults& defaults = UserDefaults::standard();
    QueuedUpload next;
    QStringList started;
    {
        std::lock_guard lock(m_mutex);
        if (m_quitting)
            return; // what waits stays where it is
        if (!m_queue.empty()) {
            if (m_holder)
                return; // the running upload's clean-up starts the next one
            next = std::move(m_queue.front());
            m_queue.pop_front();
            started << next.path;
            // A file handed over again while it waited goes with this upload, unless a caller
            // waits for a link of its own.
            for (auto it = m_queue.begin(); it != m_queue.end();) {
                const bool again = it->path == next.path && it->connection == next.connection &&
                                   !it->completion && !it->uploadCallback;
                if (!again) {
                    ++it;
                    continue;
                }
                started << it->path;
                it = m_queue.erase(it);
            }
        }
    }
    if (next.path.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("resetting flags for this upload session"));
        SecureDefaults::standard().setBool(uploadkeys::omitLandingPage, false);
        for (const QString& key :
             {uploadkeys::connectionKeyForCurrentUploadSession, uploadkeys::sessionForceLandingPage,
              uploadkeys::sessionForceUrlShortener, uploadkeys::sessionForceAutomaticDeletion,
              uploadkeys::sessionForceExpiryDate})
            defaults.remove(key);
        defaults.synchronize();
        return;
    }
    forgetStoredPaths(started);

    auto upload = VXSSHUpload::create();
    const auto optionalBool = [&](const QString& key) -> std::optional<bool> {
        if (!defaults.contains(key))
            return std::nullopt;
        return defaults.boolForKey(key);
    };
    upload->setForceLandingPage(optionalBool(uploadkeys::sessionForceLandingPage));
    upload->setForceUrlShortener(optionalBool(uploadkeys::sessionForceUrlShortener));
    upload->setForceAutomaticDeletion(optionalBool(uploadkeys::sessionForceAutomaticDeletion));
    const QVariant expiry = defaults.object(uploadkeys::sessionForceExpiryDate);
    if (expiry.typeId() == QMetaType::QDateTime)
        upload->setForceExpiryDate(expiry.toDateTime());
    if (next.uploadCallback)
        upload->setUploadCallback(next.uploadCallback);
    upload->setPreviewFilePath(next.previewFile);
    upload->setShareFolder(next.shareFolder);
    // A file keeps the connection it was handed over for; the batch's connection is for files
    // that came without one.
    const QString connection = next.connection.isEmpty()
                                   ? defaults.stringForKey(uploadkeys::connectionKeyForCurrentUploadSession)
                                   : next.connection;
    upload->upload(next.path, connection, false, false, next.completion);
}

void UploadCoordinator::quit() {
    std::deque<QueuedUpload> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_quitting = true;
        waiting = m_queue;
    }
    if (!waiting.empty()) {
        const QString batch = UserDefaults::standard().stringForKey(
            uploadkeys::connectionKeyForCurrentUploadSession);
        UserDefaults::standard().update([&](Dict& values) {
            List aborted = dict::toList(values.value(uploadkeys::aborted));
            for (const QueuedUpload& q : waiting) {
                const Dict entry{{QStringLiteral("path"), q.path},
                                 {QStringLiteral("connectionId"),
                                  q.connection.isEmpty() ? batch : q.connection}};
                if (!aborted.contains(entry))
                    aborted.append(entry);
            }
            values.insert(uploadkeys::aborted, aborted);
            return Status();
        });
        UserDefaults::standard().synchronize();
        SV_LOG_INFO(QStringLiteral("Quitting: %1 waiting files kept for retry").arg(waiting.size()));
    }
    if (isBusy())
        SV_LOG_INFO(QStringLiteral("Quitting: stopping the running upload"));
    // Each upload takes it as its user's abort.
    NotificationCenter::defaultCenter().post(notes::abortUpload);
}

bool UploadCoordinator::isQuitting() const {
    std::lock_guard lock(m_mutex);
    return m_quitting;
}

bool UploadCoordinator::waitForUploadsToStop(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!isBusy() && dispatch::waitForGlobalQueues(20))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

void UploadCoordinator::reset() {
    QStringList dropped;
    {
        std::lock_guard lock(m_mutex);
        m_quitting = false;
        m_holder = nullptr;
        for (const QueuedUpload& q : m_queue)
            dropped << q.path;
        m_queue.clear();
    }
    forgetStoredPaths(dropped);
}

} // namespace sv
