#pragma once

// The kDrive API (drive endpoints of version 2) for `kdrive` connections, with the API token
// as a bearer token. An upload streams the file into the connection's folder (the service
// renames on a conflict) and creates a public link; the remote identifier is the stored file's
// integer id in decimal. The connection test sends the bundled test image the same way; a
// deletion removes a file by that id.
//
// The folder is normalised to start and end with "/" ("Docs", "/Docs" and "Docs/" are all
// "/Docs/", the empty name the drive's root) and goes into the query percent-encoded once. The
// drive id and a file id must be decimal digits: anything else cannot form an address and ends
// the operation with the service's "Failed to form URL for kDrive…" text.

#include "providers/drives/ServiceCalls.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class KDriveService final : public DriveFileService,
                            public std::enable_shared_from_this<KDriveService> {
public:
    using TestCompletion =
        std::function<void(bool success, const QString& message, const QString& link)>;
    using ResultCompletion = std::function<void(bool success, const QString& message)>;

    KDriveService(QString apiKey, QString driveId, const QString& folderName,
                  ServiceProgressCallback progress);

    void uploadFileWithFilename(const QString& filename, const QString& path,
                                ServiceUploadCompletion completion) override;
    void testConnectionWithCompletion(TestCompletion completion);
    void deleteFileWithPath(const QString& fileId, ResultCompletion completion);

    const QString& folderName() const { return m_folderName; }
    static QString normalisedFolder(const QString& folderName);
    QByteArray authorizationHeader() const { return "Bearer " + m_apiKey.toUtf8(); }
    // The transfer's address for this file name and size; nullopt when it cannot be formed.
    std::optional<QString> transferUrl(const QString& filename, qint64 size) const;

private:
    using LinkDone = std::function<void(bool ok, const QString& message, const QString& url)>;
    using StoredDone = std::function<void(bool ok, const QString& message, const QString& url,
                                          const QString& fileId)>;

    HttpRequest request(const QByteArray& method, const QString& path) const;
    void createDownloadLink(qint64 fileId, LinkDone done);
    void store(const QString& filename, HttpBody body, qint64 size, const QString& noAnswer,
               StoredDone done);

    QString m_apiKey;
    QString m_driveId;
    QString m_folderName;
    ServiceProgressCallback m_progress;
    ServiceCalls m_calls;
};

} // namespace sv
