#pragma once

// The client of Bunny Storage's HTTP interface for one storage zone: storage hosts per region,
// a connection test that uploads a small page, uploads, deletions and the public links on the
// zone's pull-zone host. Uploads are streamed from the file: its SHA-256 checksum is computed
// from the file first, then the file is sent while it is read. Completions and the progress
// callback run on a low-priority background thread; nothing is shown or posted.

#include "platform/CancelToken.h"
#include "platform/HttpClient.h"

#include <QString>
#include <functional>
#include <optional>

namespace sv {

using ServiceUploadCompletion =
    std::function<void(bool success, const QString& errorMessage, const QString& url,
                       const QString& remoteIdentifier)>;
using ServiceTestCompletion =
    std::function<void(bool success, const QString& errorMessage, const QString& url)>;
using ServiceResultCompletion = std::function<void(bool success, const QString& errorMessage)>;

class BunnyService {
public:
    // The completed fraction; returning false cancels the transfer.
    using ProgressCallback = std::function<bool(double fraction)>;

    BunnyService(const QString& accessKey, const QString& storageZoneName, const QString& region,
                 const QString& pullZoneHost, ProgressCallback progressCallback,
                 HttpClient http = HttpClient());

    // The storage host of a region code ("UK", "ny", "SA"…; the empty string and unknown codes
    // give the main host, a setting).
    static QString storageHostForRegion(const QString& region);

    void testConnectionWithCompletion(ServiceTestCompletion completion) const;
    // `remotePath` empty: a new UUID, "/" and the file's name.
    void uploadFileWithPath(const QString& path, const QString& remotePath,
                            ServiceUploadCompletion completion) const;
    void deleteFileWithRemotePath(const QString& remotePath,
                                  ServiceResultCompletion completion) const;
    // The link of a remote path on the pull-zone host; nothing when the host is unusable.
    std::optional<QString> publicURLForRemotePath(const QString& remotePath) const;

    // The storage address of a remote path (zone and path pieces, each percent-encoded);
    // nothing when no valid address can be made.
    std::optional<QString> storageURLForRemotePath(const QString& remotePath) const;
    QString region() const { return m_region; }

private:
    // The PUT of a file with its checksum; answers the status and body, or a transfer error.
    struct PutOutcome {
        std::optional<HttpResponse> response;
        QString transportError;
    };
    PutOutcome put(const QString& url, const QString& path, const QString& checksum,
                   bool observeProgress) const;

    QString m_accessKey;
    QString m_storageZoneName;
    QString m_region; // the storage host
    QString m_pullZoneHost;
    ProgressCallback m_progressCallback;
    HttpClient m_http;
};

} // namespace sv
