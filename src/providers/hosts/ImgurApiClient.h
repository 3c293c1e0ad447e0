#pragma once

// Our client of Imgur's public API (version 3) for one upload or one deletion: the image goes
// to POST /3/image (title, empty description) with the account's bearer token; an answer of 401
// or 403 has the tokens renewed once through /oauth2/token (client id and secret from the
// settings) and the renewed tokens written to the keyring before the image is sent again. A
// keyring write that fails ends the upload with an error the user sees. The RapidAPI key goes
// only to the RapidAPI gateway, when that is the configured API host. Tokens never reach a log.

#include "providers/hosts/HostTransfers.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace sv {

class ImgurApiClient final : public ImgurClient,
                             public std::enable_shared_from_this<ImgurApiClient> {
public:
    void setToken(const QString& accessToken, const QString& refreshToken) override;
    void setConnectionId(const QString& connectionKey) override;
    void uploadFileWithPath(const QString& path, const QString& filename,
                            ImageHostUploadCompletion completion,
                            ClientProgressBlock progress) override;
    void cancelAllOperations() override { m_transfers.cancelAllOperations(); }
    // DELETE /3/image/<hash>: nullopt when the image is gone.
    void deleteFileWithHash(const QString& deleteHash,
                            std::function<void(const std::optional<Error>&)> completion);

    // The headers every API request carries (bearer token, the gateway's key where it applies).
    HttpHeaders apiHeaders() const;
    QString accessToken() const;
    QString refreshToken() const;

private:
    void sendImage(const QString& path, const QString& filename,
                   ImageHostUploadCompletion completion, ClientProgressBlock progress,
                   bool mayRefresh);
    void refreshTokens(std::function<void(const std::optional<Error>&)> then);
    Status storeTokens() const;

    mutable std::mutex m_mutex;
    QString m_accessToken, m_refreshToken, m_connectionId;
    HostTransfers m_transfers;
};

// An error of Imgur's answer: its `data.error` text, else the status.
Error imgurAnswerError(const HttpResponse& response);

} // namespace sv
