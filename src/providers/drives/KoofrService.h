#pragma once

// The Koofr REST API (version 2.1) for `koofr` connections, with HTTP Basic authentication of
// the account's e-mail address and an app password. An upload finds the primary mount, makes
// sure the folder "Skyvessel" exists at its root, streams the file into it (the service picks
// another name when the name is taken) and creates a public download link; the remote
// identifier is "/Skyvessel/<the name the service stored>". The connection test sends the
// bundled test image the same way; a deletion removes a file by that identifier.
//
// Every operation ends once, through its completion, with the service's texts; the steps run
// one after the other on the HTTP client's queue. A progress answer of false cancels the
// transfer, which then ends with "Failed to request Koofr API.".

#include "providers/drives/ServiceCalls.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class KoofrService final : public DriveFileService,
                           public std::enable_shared_from_this<KoofrService> {
public:
    using TestCompletion =
        std::function<void(bool success, const QString& message, const QString& link)>;
    using ResultCompletion = std::function<void(bool success, const QString& message)>;

    KoofrService(QString apiKey, QString username, ServiceProgressCallback progress);

    void uploadFileWithFilename(const QString& filename, const QString& path,
                                ServiceUploadCompletion completion) override;
    void testConnectionWithCompletion(TestCompletion completion);
    void deleteFileWithPath(const QString& remotePath, ResultCompletion completion);

    QByteArray authorizationHeader() const;
    // min(1, (part − 1) / parts + fraction / parts)
    static double overallProgress(int part, int parts, double fraction);

private:
    using MountDone = std::function<void(bool ok, const QString& message, const QString& mount)>;
    using LinkDone = std::function<void(bool ok, const QString& message, const QString& url)>;
    using StoredDone =
        std::function<void(bool ok, const QString& message, const QString& remotePath)>;

    HttpRequest request(const QByteArray& method, const QString& pathAndQuery) const;
    void getPrimaryMountId(MountDone done);
    void createUploadFolder(const QString& mount, ResultCompletion done);
    void createDownloadLink(const QString& mount, const QString& remotePath, LinkDone done);
    // The file transfer into the folder, from a file or (the test image) from memory.
    void transfer(const QString& mount, const QString& filename, HttpBody body, StoredDone done);
    // Mount, folder, transfer and link: the shared road of an upload and of the test.
    void store(const QString& filename, std::function<HttpBody()> body,
               std::function<void(bool, const QString&, const QString&, const QString&)> done);

    QString m_apiKey;
    QString m_username;
    ServiceProgressCallback m_progress;
    ServiceCalls m_calls;
};

} // namespace sv
