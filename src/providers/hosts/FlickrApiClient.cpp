#include "providers/hosts/FlickrApiClient.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "providers/hosts/ImageHostAddresses.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("Flickr");
const QString kCallback = QStringLiteral("skyvessel-flickr://callback");
const QString kTagOAuth = QStringLiteral("OAuth");
const QString kTagUpload = QStringLiteral("UploadImage");
const QString kTagDelete = QStringLiteral("DeleteImage");

HttpClientSettings flickrSettings() {
    HttpClientSettings s = HttpClientSettings::defaults();
    s.idleTimeoutSeconds = 30;
    return s;
}

Error flickrError(int code, const QString& message) {
    return Error{kDomain, code, message, {}};
}

// The error of a reply that is not a success: Flickr's own text, else the status.
Error replyError(const HttpResponse& response, const FlickrReply& reply) {
    if (!reply.errorMessage.isEmpty())
        return flickrError(reply.errorCode.toInt(), reply.errorMessage);
    if (!response.isSuccess())
        return flickrError(response.status,
                           QStringLiteral("Flickr answered with status %1.").arg(response.status));
    return flickrError(-1, QStringLiteral("Flickr's answer was not understood."));
}

} // namespace

FlickrReply parseFlickrReply(const QByteArray& xml) {
    FlickrReply reply;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("rsp")) {
            reply.ok = reader.attributes().value(QStringLiteral("stat")) == QLatin1String("ok");
        } else if (name == QLatin1String("photoid")) {
            reply.photoId = reader.readElementText().trimmed();
        } else if (name == QLatin1String("err")) {
            reply.errorCode = reader.attributes().value(QStringLiteral("code")).toString();
            reply.errorMessage = reader.attributes().value(QStringLiteral("msg")).toString();
        }
    }
    if (reader.hasError())
        reply.ok = false;
    return reply;
}

FlickrApiClient::FlickrApiClient()
    : m_apiKey(hostaddresses::setting(hostaddresses::kFlickrApiKey))
    , m_sharedSecret(hostaddresses::setting(hostaddresses::kFlickrSharedSecret))
    , m_http(flickrSettings()) {}

void FlickrApiClient::setToken(const QString& token, const QString& secret) {
    std::lock_guard lock(m_mutex);
    m_token = token;
    m_tokenSecret = secret;
}

void FlickrApiClient::setDelegate(std::shared_ptr<FlickrClientDelegate> delegate) {
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<FlickrClientDelegate> FlickrApiClient::takeDelegate() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_delegate, nullptr);
}

oauth1::Credentials FlickrApiClient::credentials() const {
    std::lock_guard lock(m_mutex);
    return {m_apiKey, m_sharedSecret, m_token, m_tokenSecret};
}

QString FlickrApiClient::tag() const {
    std::lock_guard lock(m_mutex);
    return m_tag;
}

void FlickrApiClient::setTag(const QString& tag) {
    std::lock_guard lock(m_mutex);
    m_tag = tag;
}

QString FlickrApiClient::MIMETypeFileName(const QString& fileName, const QString& fallback) {
    const QString type = mime::mimeTypeForPath(fileName);
    return type == mime::kDefaultMimeType ? fallback : type;
}

QString FlickrApiClient::authorizationUrl(const QString& requestToken) {
    return hostaddresses::value(hostaddresses::flickrOAuth()) +
           QStringLiteral("/authorize?oauth_token=%1&perms=delete")
               .arg(oauth1::percentEncode(requestToken));
}

void FlickrApiClient::send(HttpRequest request,
                           std::function<void(Result<HttpResponse>)> completion) {
    CancelToken token;
    {
        std::lock_guard lock(m_mutex);
        m_transfer = token;
    }
    request.cancel = token;
    m_http.performAsync(std::move(request),
                        [token, completion = std::move(completion)](Result<HttpResponse> r) {
                            if (token.isCancelled())
                                return; // a cancelled request reports nothing more
                            completion(std::move(r));
                        });
}

void FlickrApiClient::cancelAllOperations() {
    CancelToken token;
    {
        std::lock_guard lock(m_mutex);
        token = m_transfer;
    }
    token.cancel();
}

void FlickrApiClient::fetchToken(const QString& url, const oauth1::Credentials& credentials,
                                 const oauth1::Parameters& extra, TokenCompletion completion) {
    oauth1::RequestOptions options;
    options.extra = extra;
    const oauth1::Signed s = oauth1::sign("GET", url, {}, credentials, options);
    HttpRequest request("GET", url + QLatin1Char('?') + oauth1::encodeForm(s.oauthParameters));
    send(std::move(request), [completion](Result<HttpResponse> r) {
        if (!r)
            return completion(r.error());
        if (!r->isSuccess())
            return completion(
                flickrError(r->status, QStringLiteral("Flickr refused the sign-in (status %1): %2")
                                           .arg(r->status)
                                           .arg(QString::fromUtf8(r->body.left(200)).trimmed())));
        FlickrToken t;
        for (const auto& [name, value] : oauth1::decodeForm(QString::fromUtf8(r->body))) {
            if (name == QLatin1String("oauth_token"))
                t.token = value;
            else if (name == QLatin1String("oauth_token_secret"))
                t.secret = value;
            else if (name == QLatin1String("fullname"))
                t.fullName = value;
            else if (name == QLatin1String("username"))
                t.userName = value;
            else if (name == QLatin1String("user_nsid"))
                t.userId = value;
        }
        if (t.token.isEmpty() || t.secret.isEmpty())
            return completion(
                flickrError(-1, QStringLiteral("Flickr's answer to the sign-in held no token.")));
        completion(t);
    });
}

void FlickrApiClient::fetchRequestToken(TokenCompletion completion) {
    setTag(kTagOAuth);
    oauth1::Credentials c = credentials();
    c.token.clear();
    c.tokenSecret.clear();
    fetchToken(hostaddresses::value(hostaddresses::flickrOAuth()) +
                   QStringLiteral("/request_token"),
               c, {{QStringLiteral("oauth_callback"), kCallback}}, std::move(completion));
}

void FlickrApiClient::fetchAccessToken(const QString& requestToken, const QString& requestSecret,
                                       const QString& verifier, TokenCompletion completion) {
    setTag(kTagOAuth);
    oauth1::Credentials c = credentials();
    c.token = requestToken;
    c.tokenSecret = requestSecret;
    auto self = shared_from_this();
    fetchToken(hostaddresses::value(hostaddresses::flickrOAuth()) + QStringLiteral("/access_token"),
               c, {{QStringLiteral("oauth_verifier"), verifier}},
               [self, completion](const Result<FlickrToken>& r) {
                   if (r)
                       self->setToken(r->token, r->secret);
                   completion(r);
               });
}

void FlickrApiClient::uploadImageFromPath(const QString& path, const QString& title) {
    setTag(kTagUpload);
    m_cancel = false;
    const QString mimeType =
        MIMETypeFileName(QFileInfo(path).fileName(), QStringLiteral("image/png"));
    const QString url = hostaddresses::value(hostaddresses::flickrUpload()) + QLatin1Char('/');
    const oauth1::Parameters signedFields = {{QStringLiteral("title"), title},
                                             {QStringLiteral("content_type"), QStringLiteral("2")},
                                             {QStringLiteral("hidden"), QStringLiteral("2")}};
    const oauth1::Signed s = oauth1::sign("POST", url, signedFields, credentials());
    MultipartWriter form(MultipartWriter::generateBoundaryString());
    for (const auto& [name, value] : signedFields + s.oauthParameters)
        form.addField(name, value);
    form.addFile(QStringLiteral("photo"), path, title, mimeType);
    auto self = shared_from_this();
    auto body = form.body();
    if (!body) {
        // Reported on the transfer queue like every other outcome.
        const Error e = body.error();
        dispatch::global(dispatch::QoS::Low, [self, e] {
            if (auto d = self->takeDelegate())
                d->uploadRequestDidFailWithError(e);
        });
        return;
    }
    HttpRequest request("POST", url);
    request.headers.set("Content-Type", form.contentType());
    request.body = std::move(*body);
    std::weak_ptr<FlickrApiClient> weak = self;
    request.progress = [weak](const TransferProgress& p) {
        auto client = weak.lock();
        if (!client || p.uploadTotal <= 0)
            return true;
        if (client->m_cancel) {
            client->cancelAllOperations();
            return false;
        }
        std::shared_ptr<FlickrClientDelegate> delegate;
        {
            std::lock_guard lock(client->m_mutex);
            delegate = client->m_delegate;
        }
        if (delegate)
            delegate->uploadRequestProgressUpdate(double(p.uploaded) / double(p.uploadTotal));
        return true;
    };
    SV_LOG_INFO(QStringLiteral("Flickr Upload: %1").arg(QFileInfo(path).fileName()));
    send(std::move(request), [self](Result<HttpResponse> r) {
        auto delegate = self->takeDelegate();
        if (!delegate)
            return;
        if (!r)
            return delegate->uploadRequestDidFailWithError(r.error());
        const FlickrReply reply = parseFlickrReply(r->body);
        if (!r->isSuccess() || !reply.ok || reply.photoId.isEmpty()) {
            Error e = replyError(*r, reply);
            if (r->isSuccess() && reply.ok)
                e = flickrError(-1, QStringLiteral("Flickr's answer named no photo."));
            return delegate->uploadRequestDidFailWithError(e);
        }
        delegate->uploadRequestDidSucceedWithImageId(reply.photoId);
    });
}

void FlickrApiClient::deleteImageWithId(const QString& photoId, DeleteCompletion completion) {
    setTag(kTagDelete);
    const QString url = hostaddresses::value(hostaddresses::flickrRest()) + QLatin1Char('/');
    const oauth1::Parameters fields = {
        {QStringLiteral("method"), QStringLiteral("flickr.photos.delete")},
        {QStringLiteral("photo_id"), photoId}};
    const oauth1::Signed s = oauth1::sign("POST", url, fields, credentials());
    HttpRequest request("POST", url);
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = HttpBody::fromData(oauth1::encodeForm(fields + s.oauthParameters).toUtf8());
    send(std::move(request), [completion](Result<HttpResponse> r) {
        if (!r)
            return completion(r.error());
        const FlickrReply reply = parseFlickrReply(r->body);
        if (!r->isSuccess() || !reply.ok)
            return completion(replyError(*r, reply));
        completion(std::nullopt);
    });
}

} // namespace sv
