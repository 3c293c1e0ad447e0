#pragma once

// Our client of the pCloud HTTP API for one operation: every request goes to "https://<API
// host>/" (the host pCloud named at sign-in) with the access token as a bearer token and a
// 60-second idle limit.
//
// - Upload: POST uploadfile as a multipart form streamed from the file, the fields filename
//   (the remote name) and path ("/") and the file part "image"; then GET getfilepublink for the
//   first of the answer's fileids. A status other than 200 (a cancelled request included)
//   fails with the plain error of domain "pCloud", code -1; an answer whose "error" member
//   holds text fails with that text; a public-link answer without a link fails with "Unable to
//   create public file URL.".
// - Deletion: GET deletefile; an answer whose metadata does not mark the file deleted fails
//   with "Unable to delete file.".
// - User information: GET userinfo, its "email".
// Completions of the upload and the deletion run on the main queue; progress (the fraction of
// the upload request sent) on the transfer thread. The token never reaches a log.

#include "platform/HttpClient.h"
#include "providers/hosts/HostTransfers.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

namespace pcloud {
// The settings: the sign-in page's address, the application's OAuth client id (no value here)
// and the API hosts a sign-in may name (an array, or a text with commas; api.pcloud.com and
// eapi.pcloud.com unless set).
inline const QString kSignInHostKey = QStringLiteral("hostPcloudSignIn");
inline const QString kClientIdKey = QStringLiteral("pcloudClientId");
inline const QString kApiHostsKey = QStringLiteral("pcloudApiHosts");
QString signInHost();
QStringList apiHosts();
bool isApiHost(const QString& hostname);
} // namespace pcloud

class PcloudApiClient final : public PcloudClient,
                              public std::enable_shared_from_this<PcloudApiClient> {
public:
    using UploadCompletion = std::function<void(const std::optional<Error>& error,
                                                const QString& link, const QString& fileId)>;
    using DeleteCompletion = std::function<void(const std::optional<Error>& error)>;

    PcloudApiClient(QString accessToken, QString hostname);

    // "https://<host>/"
    QString apiUrl() const;

    void uploadFileWithPath(const QString& path, const QString& filename,
                            UploadCompletion completion, ClientProgressBlock progress) override;
    void cancelAllOperations() override { m_transfers.cancelAllOperations(); }
    void deleteFileWithHash(const QString& fileId, DeleteCompletion completion);
    // The account's e-mail address, or nothing; on the transfer thread.
    void updateUserInfoWithCompletionHandler(std::function<void(const QString& email)> completion);

private:
    // True when the connection's host is one of pCloud's API hosts; otherwise `fail` gets the
    // error (on the main queue) and nothing is sent.
    bool hostIsAllowed(const std::function<void(const Error&)>& fail) const;
    HttpRequest request(const QByteArray& method, const QString& apiMethod) const;
    void publicLink(const QString& fileId, UploadCompletion completion);

    QString m_accessToken, m_hostname;
    HostTransfers m_transfers;
};

} // namespace sv
