#pragma once

// Zoho WorkDrive for `zoho` connections: the token refresh before each operation once the
// access token has expired, the three look-ups of the user's private space (current user's
// preferred team, the membership in it, its private space), the folder "Skyvessel" in it (found
// in the one listing, or created), the file streamed from disk to the upload host with the four
// stream headers, and a share link anyone can open; a deletion moves a file to the trash.
//
// Credentials go only where they belong: the accounts server and the API domain of a
// connection must be https origins on the allow-list (DriveAddresses.h) before anything is sent
// to them; code, client secret and refresh token travel in form bodies, never in an address;
// nothing of them is logged. The file name in `x-filename` never carries a line break or
// another control character, and identifiers put into paths must be plain tokens.
//
// Every operation ends once through its completion, on the HTTP client's queue.

#include "providers/drives/ServiceCalls.h"
#include "upload/dispatch/ProviderClients.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

struct ZohoTokens {
    QString accessToken, refreshToken;
    QDateTime expiry;
    QString domain, apiDomain;
};

class ZohoWorkDriveService final : public ZohoService,
                                   public std::enable_shared_from_this<ZohoWorkDriveService> {
public:
    using TokenCompletion =
        std::function<void(const std::optional<ZohoTokens>& tokens, const QString& error)>;
    using ResultCompletion = std::function<void(bool success, const QString& value)>;

    inline static const QString kScopes =
        QStringLiteral("WorkDrive.files.ALL,WorkDrive.teamfolders.ALL,ZohoFiles.files.CREATE,"
                       "WorkDrive.teamfolders.sharing.ALL");
    inline static const QString kRedirectUri = QStringLiteral("skyvessel5:///zoho");

    ZohoWorkDriveService(const ZohoCredentials& credentials, ServiceProgressCallback progress,
                         ZohoConnectionUpdateCallback connectionUpdate);

    static QString clientId();
    static QString clientSecret();
    // "https://host[:port]" when `url` is an https origin on the allow-list; nullopt otherwise.
    static std::optional<QString> allowedOrigin(const QString& url);
    // The authorization page with `state`.
    static QString authorizationUrl(const QString& state);
    // The code exchange with the accounts server the redirect named.
    static void getAccessAndRefreshTokenWithServer(const QString& server, const QString& code,
                                                   TokenCompletion completion);
    // `apiDomain` with the API host's leading name part replaced by the upload host's.
    static QString uploadBase(const QString& apiDomain);
    // The name as `x-filename` carries it: control characters become "_".
    static QByteArray headerFileName(const QString& name);

    void regenerateTokenWithCompletion(
        std::function<void(bool success, const QString& error)> completion) override;
    void uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) override;
    void deleteFileWithFileId(const QString& fileId, std::function<void(bool success)> completion);

    void getFolderIdWithCompletion(ResultCompletion completion);
    // (success, exists, folder id)
    void doesFolderExistsWithParentId(const QString& parentId,
                                      std::function<void(bool, bool, const QString&)> completion);
    void createFolderWithParentId(const QString& parentId, ResultCompletion completion);

    const QString& accessToken() const { return m_credentials.accessToken; }
    const QDateTime& expiry() const { return m_expiry; }

private:
    HttpRequest api(const QByteArray& method, const QString& path, bool lowerCaseType) const;
    void lookup(const QString& path, const QString& value, ResultCompletion completion);
    void uploadFileWithFolderId(const QString& folderId, const QString& path,
                                ServiceUploadCompletion completion);
    void shareLink(const QString& resourceId, int transferStatus,
                   ServiceUploadCompletion completion);

    ZohoCredentials m_credentials;
    QDateTime m_expiry;
    ServiceProgressCallback m_progress;
    ZohoConnectionUpdateCallback m_connectionUpdate;
    ServiceCalls m_calls;
};

} // namespace sv
