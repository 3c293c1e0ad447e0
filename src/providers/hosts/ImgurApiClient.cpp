#include "providers/hosts/ImgurApiClient.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "platform/ServiceLink.h"
#include "providers/ClientCredentials.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "store/ConnectionSecrets.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("imgur");

QString apiBase() {
    return hostaddresses::value(hostaddresses::imgurApi());
}

bool throughRapidApi() {
    return apiBase() == hostaddresses::value(hostaddresses::imgurRapidApi());
}

} // namespace

Error imgurAnswerError(const HttpResponse& response) {
    const QJsonObject o = QJsonDocument::fromJson(response.body).object();
    const QJsonValue data = o.value(QStringLiteral("data"));
    QString text = data.toObject().value(QStringLiteral("error")).toString();
    if (text.isEmpty() && data.toObject().value(QStringLiteral("error")).isObject())
        text = data.toObject()
                   .value(QStringLiteral("error"))
                   .toObject()
                   .value(QStringLiteral("message"))
                   .toString();
    if (text.isEmpty())
        text = QStringLiteral("Imgur answered with status %1.").arg(response.status);
    return Error{kDomain, response.status, text, {}};
}

void ImgurApiClient::setToken(const QString& accessToken, const QString& refreshToken) {
    std::lock_guard lock(m_mutex);
    m_accessToken = accessToken;
    m_refreshToken = refreshToken;
}

void ImgurApiClient::setConnectionId(const QString& connectionKey) {
    std::lock_guard lock(m_mutex);
    m_connectionId = connectionKey;
}

QString ImgurApiClient::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_accessToken;
}

QString ImgurApiClient::refreshToken() const {
    std::lock_guard lock(m_mutex);
    return m_refreshToken;
}

HttpHeaders ImgurApiClient::apiHeaders() const {
    HttpHeaders h;
    h.set("Authorization", "Bearer " + accessToken().toUtf8());
    if (throughRapidApi()) {
        h.set("X-RapidAPI-Key", hostaddresses::setting(hostaddresses::kImgurRapidApiKey).toUtf8());
        h.set("X-RapidAPI-Host", QUrl(apiBase()).host().toUtf8());
    }
    return h;
}

Status ImgurApiClient::storeTokens() const {
    QString key, access, refresh;
    {
        std::lock_guard lock(m_mutex);
        key = m_connectionId;
        access = m_accessToken;
        refresh = m_refreshToken;
    }
    if (key.isEmpty())
        return {};
    const Dict record{{QStringLiteral("key"), key},
                      {QStringLiteral("uploadMethod"), QStringLiteral("imgur")}};
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    if (Status s = secrets.write(record, access); !s)
        return s;
    return secrets.write(record, refresh, SecretKind::Refresh);
}

void ImgurApiClient::uploadFileWithPath(const QString& path, const QString& filename,
                                        ImageHostUploadCompletion completion,
                                        ClientProgressBlock progress) {
    sendImage(path, filename, std::move(completion), std::move(progress), true);
}

void ImgurApiClient::sendImage(const QString& path, const QString& filename,
                               ImageHostUploadCompletion completion, ClientProgressBlock progress,
                               bool mayRefresh) {
    MultipartWriter form(MultipartWriter::generateBoundaryString());
    form.addField(QStringLiteral("type"), QStringLiteral("file"));
    form.addField(QStringLiteral("title"), filename);
    form.addField(QStringLiteral("description"), QString());
    form.addFile(QStringLiteral("image"), path, QFileInfo(path).fileName(),
                 mime::mimeTypeForPath(path));
    auto body = form.body();
    if (!body)
        return completion(body.error(), {}, {}, {});
    HttpRequest request("POST", apiBase() + QStringLiteral("/3/image"), apiHeaders());
    request.headers.set("Content-Type", form.contentType());
    request.body = std::move(*body);
    auto self = shared_from_this();
    m_transfers.start(
        std::move(request), progress,
        [self, path, filename, completion, progress, mayRefresh](Result<HttpResponse> r) {
            if (!r)
                return completion(r.error(), {}, {}, {});
            if ((r->status == 401 || r->status == 403) && mayRefresh &&
                !self->refreshToken().isEmpty()) {
                SV_LOG_INFO(QStringLiteral("Imgur: the access token was refused; renewing it"));
                return self->refreshTokens([=](const std::optional<Error>& e) {
                    if (e)
                        return completion(e, {}, {}, {});
                    self->sendImage(path, filename, completion, progress, false);
                });
            }
            if (!r->isSuccess())
                return completion(imgurAnswerError(*r), {}, {}, {});
            const QJsonObject data =
                QJsonDocument::fromJson(r->body).object().value(QStringLiteral("data")).toObject();
            const QString id = data.value(QStringLiteral("id")).toString();
            const QString link = data.value(QStringLiteral("link")).toString();
            const QString page =
                hostaddresses::value(hostaddresses::imgurPage()) + QLatin1Char('/') + id;
            if (id.isEmpty() || link.isEmpty() || !servicelink::isAcceptable(link) ||
                !servicelink::isAcceptable(page))
                return completion(
                    Error{
                        kDomain, -1, QStringLiteral("Imgur returned no link for the upload."), {}},
                    {}, {}, {});
            completion(std::nullopt, page, link,
                       data.value(QStringLiteral("deletehash")).toString());
        });
}

void ImgurApiClient::refreshTokens(std::function<void(const std::optional<Error>&)> then) {
    const auto enc = [](const QString& v) { return QUrl::toPercentEncoding(v); };
    const QByteArray form =
        "refresh_token=" + enc(refreshToken()) +
        "&client_id=" + enc(hostaddresses::setting(hostaddresses::kImgurClientId)) +
        "&client_secret=" + enc(clientcredentials::clientSecret(QStringLiteral("imgur"))) +
        "&grant_type=refresh_token";
    HttpRequest request("POST", apiBase() + QStringLiteral("/oauth2/token"));
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    if (throughRapidApi()) {
        const HttpHeaders gateway = apiHeaders();
        for (const auto& [name, value] : gateway.fields())
            if (name != "Authorization")
                request.headers.set(name, value);
    }
    request.body = HttpBody::fromData(form);
    auto self = shared_from_this();
    m_transfers.start(std::move(request), {}, [self, then](Result<HttpResponse> r) {
        if (!r)
            return then(r.error());
        if (!r->isSuccess())
            return then(imgurAnswerError(*r));
        const QJsonObject o = QJsonDocument::fromJson(r->body).object();
        const QString access = o.value(QStringLiteral("access_token")).toString();
        if (access.isEmpty())
            return then(Error{
                kDomain, -1, QStringLiteral("Imgur renewed the sign-in without a token."), {}});
        const QString refresh = o.value(QStringLiteral("refresh_token")).toString();
        self->setToken(access, refresh.isEmpty() ? self->refreshToken() : refresh);
        if (Status stored = self->storeTokens(); !stored)
            return then(Error{
                kDomain,
                -2,
                QStringLiteral("The renewed Imgur sign-in could not be kept in the keyring: %1")
                    .arg(stored.error().message),
                {}});
        then(std::nullopt);
    });
}

void ImgurApiClient::deleteFileWithHash(
    const QString& deleteHash, std::function<void(const std::optional<Error>&)> completion) {
    HttpRequest request("DELETE",
                        apiBase() + QStringLiteral("/3/image/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(deleteHash)),
                        apiHeaders());
    m_transfers.start(std::move(request), {}, [completion](Result<HttpResponse> r) {
        if (!r)
            return completion(r.error());
        completion(r->isSuccess() ? std::nullopt : std::optional<Error>(imgurAnswerError(*r)));
    });
}

} // namespace sv
