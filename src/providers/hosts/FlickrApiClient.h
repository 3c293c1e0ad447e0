#pragma once

// Our client of the Flickr API over OAuth 1.0a (HMAC-SHA1, platform/OAuth1.h), for one
// operation at a time; the operation in flight is named by its tag ("OAuth", "UploadImage",
// "DeleteImage") and a reply is routed by the tag of the request that answers.
//
// - Sign-in: a request token for the callback "skyvessel-flickr://callback", the authorize page
//   for it with perms=delete, and the access token for the request token and its verifier
//   (FlickrSignIn drives the browser step between them).
// - Upload: POST to the upload address as a multipart form streamed from the file: the signed
//   fields title, content_type=2 and hidden=2, the OAuth parameters, then the photo part
//   (not signed). The reply is XML: <rsp stat="ok"><photoid>…</photoid></rsp> succeeds; a
//   reply with stat="fail" (sent with status 200) or without a photo id fails with Flickr's text.
// - Deletion: flickr.photos.delete by POST with photo_id, form-encoded and signed.
//
// Requests time out after 30 seconds without traffic (never a total limit). The API key and
// shared secret are the settings flickrApiKey and flickrSharedSecret. With `setCancel`, the next
// progress report of the upload cancels it and passes nothing on; a cancelled request reports
// nothing more. Reports go to the delegate on the transfer thread; the delegate is released
// after the final report.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"
#include "platform/OAuth1.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

// The parsed <rsp> of a Flickr reply.
struct FlickrReply {
    bool ok = false;
    QString photoId;
    QString errorCode, errorMessage;
};
FlickrReply parseFlickrReply(const QByteArray& xml);

struct FlickrToken {
    QString token, secret;
    // Access tokens only.
    QString fullName, userName, userId;
};

class FlickrApiClient final : public FlickrClient,
                              public std::enable_shared_from_this<FlickrApiClient> {
public:
    using TokenCompletion = std::function<void(const Result<FlickrToken>&)>;
    using DeleteCompletion = std::function<void(const std::optional<Error>&)>;

    FlickrApiClient();

    void setToken(const QString& token, const QString& secret) override;
    void setDelegate(std::shared_ptr<FlickrClientDelegate> delegate) override;
    void uploadImageFromPath(const QString& path, const QString& title) override;
    void cancelAllOperations() override;
    void setCancel(bool cancel) { m_cancel = cancel; }

    void deleteImageWithId(const QString& photoId, DeleteCompletion completion);

    // The sign-in's two token requests; the completion runs on the transfer thread.
    void fetchRequestToken(TokenCompletion completion);
    void fetchAccessToken(const QString& requestToken, const QString& requestSecret,
                          const QString& verifier, TokenCompletion completion);
    // The page where the user authorizes the request token.
    static QString authorizationUrl(const QString& requestToken);

    QString tag() const;
    // The MIME type of a file name's extension; `fallback` when the extension is unknown.
    static QString MIMETypeFileName(const QString& fileName, const QString& fallback);

private:
    oauth1::Credentials credentials() const;
    void setTag(const QString& tag);
    void send(HttpRequest request, std::function<void(Result<HttpResponse>)> completion);
    void fetchToken(const QString& url, const oauth1::Credentials& credentials,
                    const oauth1::Parameters& extra, TokenCompletion completion);
    std::shared_ptr<FlickrClientDelegate> takeDelegate();

    mutable std::mutex m_mutex;
    QString m_apiKey, m_sharedSecret, m_token, m_tokenSecret, m_tag;
    std::shared_ptr<FlickrClientDelegate> m_delegate;
    CancelToken m_transfer;
    std::atomic<bool> m_cancel{false};
    HttpClient m_http;
};

} // namespace sv
