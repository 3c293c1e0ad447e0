#pragma once

// Our client of the Google Drive API 3 for "drive2" connections, one instance per upload or
// deletion: the upload folder "Skyvessel @ <host>" (checked with one GET, made with a multipart
// POST when missing and its id stored in the record), a resumable session for the file named
// "N.E" and one streamed PUT of it, then the permission of the connection's type, and the
// public link. A 401 of the folder creation or the deletion refreshes the token once per
// instance (a new refresh token is stored only when the answer has one) and starts the
// operation again; the refresh runs under the connection's TokenRefreshLock. A failed deletion's
// error has the HTTP status as its code and the service's message when it sent one. The access
// and refresh tokens live in the keyring under the connection's
// "-drive2-at" and "-drive2-rt" accounts.
//
// The PUT counts only with status 200 or 201 and an `id`; the session address is a write
// capability and only its host is logged.

#include "platform/Error.h"
#include "providers/drives/ServiceCalls.h"
#include "store/ConnectionSecrets.h"
#include "upload/dispatch/ProviderClients.h"

#include <QJsonObject>
#include <atomic>
#include <memory>

namespace sv {

class GoogleDriveRestClient final : public GoogleDriveClient,
                                    public std::enable_shared_from_this<GoogleDriveRestClient> {
public:
    using Failure = std::optional<Error>;
    // (error, the service's words or the refresh's failure for the user) of a deletion; both
    // empty on success.
    using DeleteDone = std::function<void(const Failure&, const QString& message)>;

    static inline const QString kErrorDomain = QStringLiteral("Skyvessel - Google Drive");

    explicit GoogleDriveRestClient(Dict connection);

    void setSshUpload(std::shared_ptr<VXSSHUpload> upload) override;
    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;
    void deleteFileWithIdentifier(const QString& fileId, DeleteDone completion);

    static QString clientId();
    static QString clientSecret();
    // https://drive.google.com/open?id=<file id>
    static QString publicUrlWithFileId(const QString& fileId);
    // The permission body of the connection's `googledrive_permissions_type`.
    static QJsonObject permissionBody(const Dict& connection);
    static QString folderName();
    const Dict& connection() const { return m_connection; }

private:
    struct Run;
    void folderCheck(const std::shared_ptr<Run>& run);
    void createFolder(const std::shared_ptr<Run>& run);
    void upload(const std::shared_ptr<Run>& run);
    void permission(const std::shared_ptr<Run>& run, const QString& fileId);
    // Refreshes once; `then` runs with the refresh's error (none on success).
    void refresh(std::function<void(const Failure&)> then);
    void refreshHoldingLock(std::function<void(const Failure&)> then);
    HttpRequest api(const QByteArray& method, const QString& pathAndQuery) const;
    QString stored(SecretKind kind) const;

    Dict m_connection;
    std::shared_ptr<VXSSHUpload> m_upload;
    ServiceCalls m_calls;
    std::atomic<bool> m_refreshedAuth{false};
    QString m_accessToken;
};

} // namespace sv
