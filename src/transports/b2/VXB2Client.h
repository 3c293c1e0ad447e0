#pragma once

// The client of the Backblaze B2 native API (version 1) on HttpClient: account authorization,
// uploads in one request (the upload ticket kept per account and bucket in the encrypted
// defaults and reused for 20 hours) or, above the part size B2 recommends, as a large file
// sent part by part, links, and the deletion of a file version.
//
// Every upload streams the file from disk: the single upload and each part are read while they
// are sent, and their SHA-1 digests are computed from the file beforehand, so no more than a
// read buffer is held in memory. A part whose transfer stalls asks the user, through the alert
// service and without blocking the main thread, whether to cancel or to retry it after a pause.
//
// One client lives for one upload or one deletion; the registry (sharedClient) keeps the
// clients whose requests run. Completions run on a low-priority background thread. The
// application key and the tokens are never logged.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sv {

struct B2UploadResult {
    std::optional<Error> error; // with or without a text
    QString errorText;          // set on failure
    QString link;
    QString fileId;
    QString directLink;
    QString fileName; // as B2 stored it (bucket folder included)

    bool failed() const { return error.has_value() || !errorText.isEmpty(); }
};

// Time limits, settable for tests.
struct B2Timings {
    int requestIdleSeconds = 10;
    int partIdleSeconds = 60;
    int retryDelayMs = 30000; // the pause before a timed-out part is sent again
};

class VXB2Client : public std::enable_shared_from_this<VXB2Client> {
public:
    using ClientCallback =
        std::function<void(std::shared_ptr<VXB2Client> client, const QString& errorText)>;
    using UploadCallback = std::function<void(const B2UploadResult&)>;
    using ProgressCallback = std::function<void(double fraction)>;
    using DeleteCallback = std::function<void(const std::optional<Error>&, const QString& text)>;

    static constexpr qint64 kTicketLifetimeSeconds = 72000;

    // The registry.
    static VXB2Client& sharedClient();
    static B2Timings& timings();

    // Blanks are removed from the IDs and the key; a bucket value "bucket/a/b" gives the
    // bucket "bucket" and the folder "a/b". Authorizes and calls back with the client, or
    // with nothing and the text of B2's refusal (empty after a transfer failure).
    static void clientWithAccountId(const QString& accountId, const QString& applicationId,
                                    const QString& bucketId, const QString& bucketName,
                                    ClientCallback callback, HttpClient http = HttpClient());

    void saveClient(std::shared_ptr<VXB2Client> client);
    void deleteClient(const std::shared_ptr<VXB2Client>& client);
    bool isRegistered(const VXB2Client* client) const;

    void cancelAllOperations();

    QString accountId() const { return m_accountId; }
    QString bucketName() const { return m_bucketName; }
    QString bucketFolder() const { return m_bucketFolder; }
    QString downloadUrl() const { return m_downloadUrl; }
    qint64 recommendedPartSize() const { return m_recommendedPartSize; }
    void setRecommendedPartSize(qint64 size) { m_recommendedPartSize = size; }
    bool strip() const { return m_strip; }
    void setStrip(bool strip) { m_strip = strip; }

    // Uploads the file as `filename` (its own name when empty) inside the bucket folder.
    void uploadFileAtPath(const QString& path, const QString& filename, UploadCallback success,
                          ProgressCallback progress, const QString& customDomain);
    void deleteFileWithIdentifier(const QString& fileId, const QString& fileName,
                                  DeleteCallback callback);

    // The link of a stored file name under the client's rules (strip, folder, custom domain).
    QString linkForFileName(const QString& fileName, const QString& customDomain) const;
    // The three keys of the upload-ticket cache.
    QString uploadUrlKey() const;
    QString authTokenKey() const;
    QString timestampKey() const;

    // "filename with every character outside a URL's path percent-escaped, '/' kept".
    static QByteArray encodedFileName(const QString& name);
    // The content type B2 is told for a local file.
    static QString contentTypeFor(const QString& path);

private:
    VXB2Client() = default;

    struct Ticket {
        QString url;
        QString token;
        QString fileId; // large files only
    };

    Result<QJsonObject> postJson(const QString& path, const QJsonObject& body) const;
    Result<Ticket> requestUploadUrlAndAuthToken();
    Result<Ticket> prepareLargeFile(const QString& fileName, const QString& contentType);
    void uploadEntry(const QString& path, const QString& filename, const UploadCallback& success,
                     const ProgressCallback& progress, const QString& customDomain);
    void reallyUploadFile(const QString& path, const QString& fileName, const Ticket& ticket,
                          const UploadCallback& success, const ProgressCallback& progress,
                          const QString& customDomain);
    void reallyUploadLargeFile(const QString& path, const QString& fileName, qint64 size,
                               const Ticket& ticket, const UploadCallback& success,
                               const ProgressCallback& progress, const QString& customDomain);
    // The answer of an upload without a file ID: the ticket forgotten, the upload tried once
    // more, or the failure.
    void retryUpload(const QString& path, const QString& filename, int status,
                     const UploadCallback& success, const ProgressCallback& progress,
                     const QString& customDomain);
    enum class PartAnswer { Cancel, Retry };
    PartAnswer askAboutTimedOutPart(const QString& file, qint64 part);
    void reportProgress(qint64 sentNow);
    HttpRequest apiRequest(const QByteArray& method, const QString& url) const;
    void removeFromRegistry();

    HttpClient m_http;
    QString m_accountId, m_applicationId, m_bucketId, m_bucketName, m_bucketFolder;
    QString m_apiUrl, m_authToken, m_downloadUrl;
    qint64 m_recommendedPartSize = 0;
    std::atomic<qint64> m_totalUploadSize{0};
    std::atomic<qint64> m_actualUploadSize{0};
    bool m_retriedAlready = false;
    bool m_strip = false;
    CancelToken m_cancel;
    mutable std::mutex m_mutex;
    ProgressCallback m_progressBlock;
    // The registry's clients.
    std::vector<std::shared_ptr<VXB2Client>> m_instances;
};

} // namespace sv
