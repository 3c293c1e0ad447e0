#include "providers/drives/NextcloudChunkedUpload.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "providers/drives/NextcloudClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <memory>
#include <mutex>

namespace sv {

namespace {

// One registered upload. The upload holds its own entry, so an ending upload removes only the
// entry it registered, never a later upload's of the same path.
struct Entry {
    QString uploadId;
    std::atomic<bool> cancelled{false};
    std::shared_ptr<DriveEventCallback> events; // aborts the running request
};

class Registry {
public:
    static Registry& shared() {
        static Registry* registry = new Registry; // never released
        return *registry;
    }
    std::shared_ptr<Entry> add(const QString& path, const QString& uploadId,
                               std::shared_ptr<DriveEventCallback> events) {
        auto entry = std::make_shared<Entry>();
        entry->uploadId = uploadId;
        entry->events = std::move(events);
        std::lock_guard lock(m_mutex);
        m_entries.insert(path, entry);
        return entry;
    }
    std::shared_ptr<Entry> find(const QString& path) const {
        std::lock_guard lock(m_mutex);
        return m_entries.value(path);
    }
    void remove(const QString& path, const std::shared_ptr<Entry>& entry) {
        std::lock_guard lock(m_mutex);
        if (m_entries.value(path) == entry)
            m_entries.remove(path);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};

const QString kCancelled = QStringLiteral("Upload cancelled");

} // namespace

QString NextcloudChunkedUpload::uploadDirectoryName(const QString& path) {
    return QStringLiteral("skyvessel-chunked-upload-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString NextcloudChunkedUpload::chunkName(qint64 first, qint64 last) {
    return QStringLiteral("%1-%2")
        .arg(quint64(first), 15, 10, QLatin1Char('0'))
        .arg(quint64(last), 15, 10, QLatin1Char('0'));
}

QString NextcloudChunkedUpload::uploadDirectoryUrl(const NextcloudClient& client,
                                                   const QString& name) {
    return client.server() + QStringLiteral("/remote.php/dav/uploads/") +
           webdav::encodedSegment(client.credentials().user) + QLatin1Char('/') + name;
}

bool NextcloudChunkedUpload::isRegistered(const QString& path) {
    return Registry::shared().find(path) != nullptr;
}

bool NextcloudChunkedUpload::isChunkedUploadCancelled(const QString& path) {
    auto entry = Registry::shared().find(path);
    return entry && entry->cancelled.load();
}

void NextcloudChunkedUpload::start(const NextcloudClient& client, const QString& path,
                                   PageUploadCompletion completion, PageProgressCallback progress) {
    const webdav::Credentials credentials = client.credentials();
    if (credentials.password.isEmpty() || credentials.user.isEmpty() || client.server().isEmpty())
        return webdav::fail(completion, webdav::kUploadFailed,
                            QStringLiteral("Missing Nextcloud credentials"));

    dispatch::global(dispatch::QoS::Default, [client, path, completion, progress, credentials] {
        const auto finish = [completion](const QString& domain, const QString& message) {
            dispatch::main(
                [completion, domain, message] { webdav::fail(completion, domain, message); });
        };
        const auto failed = [&](const QString& message) { finish(webdav::kUploadFailed, message); };

        const QFileInfo info(path);
        const qint64 size = info.exists() ? info.size() : 0;
        if (size <= 0)
            return failed(QStringLiteral("File is empty"));

        const QString name = info.fileName();
        if (!webdav::isSendableName(name)) {
            SV_LOG_ERROR(QStringLiteral("Nextcloud chunked: the name \"%1\" cannot be a remote "
                                        "file name")
                             .arg(name));
            return failed(QStringLiteral("Failed to upload chunk"));
        }
        const QString destination = webdav::normalisedUrl(client.filesBase() + QLatin1Char('/') +
                                                          webdav::encodedSegment(name));
        const QString directoryName = uploadDirectoryName(path);
        const QString directory = uploadDirectoryUrl(client, directoryName);
        auto events = DriveEventCallback::make();
        auto entry = Registry::shared().add(path, directoryName, events);
        const auto unregister = [path, entry] { Registry::shared().remove(path, entry); };

        const auto request = [&](QByteArray verb, const QString& url, HttpBody body = {}) {
            webdav::Request r;
            r.verb = std::move(verb);
            r.url = url;
            r.body = std::move(body);
            r.events = events;
            if (r.verb == "PUT")
                r.contentType = "application/octet-stream";
            if (r.verb == "MOVE")
                r.extraHeaders.add("Destination", destination.toUtf8());
            return r;
        };
        const auto removeDirectory = [&](const char* when) {
            webdav::Request r = request("DELETE", directory);
            r.events.reset(); // also after an abort
            const webdav::Exchange e = webdav::send(
                credentials, r,
                QStringLiteral("Nextcloud chunked: DELETE %1").arg(QLatin1String(when)));
            if (e.completed)
                SV_LOG_INFO(QStringLiteral("Nextcloud chunked: DELETE %1 status=%2")
                                .arg(QLatin1String(when))
                                .arg(e.status));
        };

        // Chunks of an earlier attempt must not become part of this file.
        removeDirectory("before MKCOL");
        if (!entry->cancelled) {
            const webdav::Exchange made =
                webdav::send(credentials, request("MKCOL", directory),
                             QStringLiteral("Nextcloud chunked: MKCOL failed"));
            if (!made.completed) {
                unregister();
                return failed(QStringLiteral("Failed to start chunked upload (MKCOL)"));
            }
            if (!(made.is2xx() || made.status == 405 || made.status == 409)) {
                unregister();
                return failed(QStringLiteral("Failed to start chunked upload (MKCOL status)"));
            }
        }

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            unregister();
            return failed(QStringLiteral("Failed to open file for reading"));
        }
        file.close(); // each chunk streams its byte range from the file

        qint64 offset = 0;
        while (offset < size) {
            if (entry->cancelled) {
                unregister();
                return finish(kCancelled, kCancelled);
            }
            const qint64 length = qMin(size - offset, kChunkSize);
            const QString chunk = chunkName(offset, offset + length - 1);
            SV_LOG_INFO(QStringLiteral("Nextcloud chunked: PUT %1 (%2-%3, %4 bytes)")
                            .arg(chunk)
                            .arg(offset)
                            .arg(offset + length - 1)
                            .arg(length));
            const webdav::Exchange sent =
                webdav::send(credentials,
                             request("PUT", directory + QLatin1Char('/') + chunk,
                                     HttpBody::fromFile(path, offset, length)),
                             QStringLiteral("Nextcloud chunked: PUT chunk failed"));
            if (!sent.isBelow300()) {
                if (!entry->cancelled)
                    removeDirectory("after a failed chunk");
                unregister();
                return failed(sent.completed ? QStringLiteral("Failed to upload chunk (status)")
                                             : QStringLiteral("Failed to upload chunk"));
            }
            offset += length;
            const double fraction = double(offset) / double(size);
            SV_LOG_INFO(QStringLiteral("Nextcloud chunked: uploaded %1 (%2%)")
                            .arg(chunk)
                            .arg(fraction * 100.0, 0, 'f', 1));
            dispatch::main([client, path, progress, fraction] {
                if (progress && !progress(fraction))
                    NextcloudChunkedUpload::cancel(client, path);
            });
        }

        if (entry->cancelled) {
            unregister();
            return finish(kCancelled, kCancelled);
        }
        const webdav::Exchange moved =
            webdav::send(credentials, request("MOVE", directory + QStringLiteral("/.file")),
                         QStringLiteral("Nextcloud chunked: MOVE failed"));
        if (!moved.isBelow300()) {
            if (!entry->cancelled)
                removeDirectory("after a failed MOVE");
            unregister();
            return failed(moved.completed
                              ? QStringLiteral("Failed to assemble chunked upload (status)")
                              : QStringLiteral("Failed to assemble chunked upload (MOVE)"));
        }
        unregister();
        client.share(name, completion);
    });
}

void NextcloudChunkedUpload::cancel(const NextcloudClient& client, const QString& path) {
    const webdav::Credentials credentials = client.credentials();
    if (credentials.password.isEmpty() || credentials.user.isEmpty() || client.server().isEmpty())
        return;
    auto entry = Registry::shared().find(path);
    if (!entry || entry->uploadId.isEmpty())
        return;
    SV_LOG_INFO(QStringLiteral("Nextcloud chunked: cancelling upload for %1 (uploadId=%2)")
                    .arg(path, entry->uploadId));
    entry->cancelled = true;
    if (entry->events)
        entry->events->setCancelRunningUpload(true);
    const QString directory = uploadDirectoryUrl(client, entry->uploadId);
    dispatch::global(dispatch::QoS::Default, [credentials, directory] {
        webdav::Request r;
        r.verb = "DELETE";
        r.url = directory;
        const webdav::Exchange e =
            webdav::send(credentials, r, QStringLiteral("Nextcloud chunked: cancel DELETE failed"));
        if (e.completed)
            SV_LOG_INFO(QStringLiteral("Nextcloud chunked: cancel DELETE status=%1 body=%2")
                            .arg(e.status)
                            .arg(QString::fromUtf8(e.body.left(500))));
        // The entry stays until the upload's loop ends, which sees the flag.
    });
}

} // namespace sv
