#include "providers/drives/DropboxClient.h"

#include "platform/Log.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAnswers.h"
#include "providers/drives/FormEncoding.h"
#include "providers/drives/ServiceCalls.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sv {

namespace {

using dropboxanswers::checked;
using dropboxanswers::isExpiredToken;
using dropboxanswers::isSuccess;
using dropboxanswers::kSignInAgain;
using dropboxanswers::tokenError;

HttpClientSettings settings() {
    HttpClientSettings s = HttpClientSettings::defaults();
    s.idleTimeoutSeconds = ServiceCalls::idleLimitSeconds();
    s.followRedirects = false;
    return s;
}

QJsonObject objectOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

QString api(const QString& path) {
    return driveaddresses::value(driveaddresses::dropboxApi()) + path;
}

HttpRequest tokenRequest(const QList<QPair<QString, QString>>& fields) {
    HttpRequest r("POST", api(QStringLiteral("/oauth2/token")));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode(fields));
    r.redirects = RedirectPolicy::Never;
    return r;
}

QDateTime expiryIn(const QJsonObject& o) {
    const qint64 seconds = o.value(QStringLiteral("expires_in")).toInteger(0);
    return seconds > 0 ? QDateTime::currentDateTimeUtc().addSecs(seconds) : QDateTime();
}

} // namespace

DropboxClient::DropboxClient(DropboxTokens tokens, Saver saver)
    : m_tokens(std::move(tokens))
    , m_saver(std::move(saver))
    , m_http(settings()) {}

QString DropboxClient::uid() const {
    std::lock_guard lock(m_mutex);
    return m_tokens.uid;
}

DropboxTokens DropboxClient::tokens() const {
    std::lock_guard lock(m_mutex);
    return m_tokens;
}

void DropboxClient::replaceTokens(const DropboxTokens& tokens) {
    std::lock_guard lock(m_mutex);
    m_tokens = tokens;
}

QString DropboxClient::appKey() {
    return driveaddresses::setting(driveaddresses::kDropboxAppKey);
}

QByteArray DropboxClient::apiArg(const QJsonObject& argument) {
    const QString text = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            out += char(u);
        else
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return out;
}

QString DropboxClient::summaryOf(const Error& error) {
    return error.info.value(QStringLiteral("summary")).toString();
}

Result<QString> DropboxClient::accessToken(bool renew, const QString& rejected, bool* renewedNow) {
    std::lock_guard renewal(m_renewal);
    const DropboxTokens current = tokens();
    if (renew && current.accessToken != rejected)
        return current.accessToken; // renewed by another call meanwhile
    if (!renew && !current.accessToken.isEmpty() &&
        (!current.expiry.isValid() ||
         QDateTime::currentDateTimeUtc().secsTo(current.expiry) > kRenewalMarginSeconds))
        return current.accessToken;
    if (current.refreshToken.isEmpty())
        return makeError(kDropboxErrorDomain, 401,
                         QStringLiteral("The Dropbox sign-in of this account has expired. ") +
                             kSignInAgain);
    const QString key = appKey();
    if (key.isEmpty())
        return makeError(kAppErrorDomain, -1,
                         QStringLiteral("Skyvessel has no Dropbox app key (the setting \"%1\"), "
                                        "so the Dropbox sign-in cannot be renewed.")
                             .arg(driveaddresses::kDropboxAppKey));
    const Result<HttpResponse> response = m_http.perform(
        tokenRequest({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                      {QStringLiteral("refresh_token"), current.refreshToken},
                      {QStringLiteral("client_id"), key}}));
    const QJsonObject o = response ? objectOf(response->body) : QJsonObject();
    const QString access = o.value(QStringLiteral("access_token")).toString();
    if (!response || !isSuccess(*response) || access.isEmpty()) {
        const Error e = tokenError(response);
        SV_LOG_ERROR(
            QStringLiteral("Dropbox: the access key could not be renewed: %1").arg(e.toString()));
        return e;
    }
    DropboxTokens renewed = current;
    renewed.accessToken = access;
    renewed.expiry = expiryIn(o);
    if (const QString refresh = o.value(QStringLiteral("refresh_token")).toString();
        !refresh.isEmpty())
        renewed.refreshToken = refresh;
    if (m_saver) {
        if (const Status saved = m_saver(renewed); !saved) {
            SV_LOG_ERROR(QStringLiteral("Dropbox: the renewed access key could not be stored: %1")
                             .arg(saved.error().toString()));
            return makeError(kAppErrorDomain, -2,
                             QStringLiteral("The renewed Dropbox access key could not be stored "
                                            "in the keyring: %1")
                                 .arg(saved.error().message));
        }
    }
    replaceTokens(renewed);
    if (renewedNow)
        *renewedNow = true;
    SV_LOG_INFO(QStringLiteral("Dropbox: the access key of %1 was renewed").arg(renewed.uid));
    return access;
}

Result<HttpResponse> DropboxClient::send(const Build& build, const Call& call) {
    // One renewal per call: before it, or after Dropbox called the token expired.
    bool renewed = false;
    Result<QString> token = accessToken(false, {}, &renewed);
    if (!token)
        return token.error();
    for (;;) {
        if (call.cancel.isCancelled())
            return makeError(kDropboxErrorDomain, 0, QStringLiteral("The request was cancelled."));
        HttpRequest r = build(*token);
        r.cancel = call.cancel;
        r.redirects = RedirectPolicy::Never;
        if (call.progress) {
            const Progress progress = call.progress;
            const CancelToken cancel = call.cancel;
            r.progress = [progress, cancel](const TransferProgress& p) {
                if (p.uploaded > 0 && !progress(p.uploaded))
                    cancel.cancel();
                return !cancel.isCancelled();
            };
        }
        const Result<HttpResponse> response = m_http.perform(r);
        if (!renewed && response && isExpiredToken(*response)) {
            SV_LOG_INFO(QStringLiteral("Dropbox: the access key has expired; renewing it"));
            renewed = true;
            token = accessToken(true, *token, nullptr);
            if (!token)
                return token.error();
            continue;
        }
        return checked(response);
    }
}

HttpRequest DropboxClient::rpc(const QString& route, const QJsonValue& argument,
                               const QString& accessToken) const {
    HttpRequest r("POST", api(QStringLiteral("/2/") + route));
    r.headers.set("Authorization", "Bearer " + accessToken.toUtf8());
    r.headers.set("Content-Type", "application/json");
    r.body = HttpBody::fromData(
        argument.isObject() ? QJsonDocument(argument.toObject()).toJson(QJsonDocument::Compact)
                            : QByteArray("null"));
    return r;
}

HttpRequest DropboxClient::content(const QString& route, const QJsonObject& argument,
                                   const QString& path, qint64 offset, qint64 length,
                                   const QString& accessToken) const {
    HttpRequest r("POST", driveaddresses::value(driveaddresses::dropboxContent()) +
                              QStringLiteral("/2/") + route);
    r.headers.set("Authorization", "Bearer " + accessToken.toUtf8());
    r.headers.set("Dropbox-API-Arg", apiArg(argument));
    r.headers.set("Content-Type", "application/octet-stream");
    r.body = length > 0 ? HttpBody::fromFile(path, offset, length) : HttpBody::fromData({});
    return r;
}

Result<DropboxAccountInfo> DropboxClient::currentAccount(const Call& call) {
    const auto response = send(
        [this](const QString& t) {
            return rpc(QStringLiteral("users/get_current_account"), QJsonValue::Null, t);
        },
        call);
    if (!response)
        return response.error();
    const QJsonObject o = objectOf(response->body);
    return DropboxAccountInfo{o.value(QStringLiteral("account_id")).toString(),
                              o.value(QStringLiteral("email")).toString(),
                              o.value(QStringLiteral("name"))
                                  .toObject()
                                  .value(QStringLiteral("display_name"))
                                  .toString()};
}

Result<QString> DropboxClient::uploadSessionStart(const QString& path, qint64 length,
                                                  const Call& call) {
    const auto response = send(
        [&](const QString& t) {
            return content(QStringLiteral("files/upload_session/start"),
                           QJsonObject{{QStringLiteral("close"), false}}, path, 0, length, t);
        },
        call);
    if (!response)
        return response.error();
    const QString id = objectOf(response->body).value(QStringLiteral("session_id")).toString();
    if (id.isEmpty())
        return makeError(kDropboxErrorDomain, response->status,
                         QStringLiteral("Dropbox did not open an upload session."));
    return id;
}

namespace {
QJsonObject cursor(const QString& sessionId, qint64 offset) {
    return {{QStringLiteral("session_id"), sessionId}, {QStringLiteral("offset"), offset}};
}
} // namespace

Result<QString> DropboxClient::uploadSessionAppend(const QString& sessionId, qint64 offset,
                                                   const QString& path, qint64 length,
                                                   const Call& call) {
    const auto response = send(
        [&](const QString& t) {
            return content(QStringLiteral("files/upload_session/append_v2"),
                           QJsonObject{{QStringLiteral("cursor"), cursor(sessionId, offset)},
                                       {QStringLiteral("close"), false}},
                           path, offset, length, t);
        },
        call);
    if (!response)
        return response.error();
    return QString::fromUtf8(response->body.trimmed());
}

Result<QJsonObject> DropboxClient::uploadSessionFinish(const QString& sessionId, qint64 offset,
                                                       const QString& remotePath,
                                                       const QString& path, qint64 length,
                                                       const Call& call) {
    const auto response = send(
        [&](const QString& t) {
            return content(QStringLiteral("files/upload_session/finish"),
                           QJsonObject{{QStringLiteral("cursor"), cursor(sessionId, offset)},
                                       {QStringLiteral("commit"),
                                        QJsonObject{{QStringLiteral("path"), remotePath}}}},
                           path, offset, length, t);
        },
        call);
    if (!response)
        return response.error();
    return objectOf(response->body);
}

Result<QString> DropboxClient::createSharedLink(const QString& remotePath, const Call& call) {
    const QJsonObject argument{
        {QStringLiteral("path"), remotePath},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("requested_visibility"), QStringLiteral("public")},
                     {QStringLiteral("allow_download"), true}}}};
    const auto response = send(
        [&](const QString& t) {
            return rpc(QStringLiteral("sharing/create_shared_link_with_settings"), argument, t);
        },
        call);
    if (!response)
        return response.error();
    return objectOf(response->body).value(QStringLiteral("url")).toString();
}

Result<QStringList> DropboxClient::listSharedLinks(const QString& remotePath, const Call& call) {
    const QJsonObject argument{{QStringLiteral("path"), remotePath},
                               {QStringLiteral("direct_only"), false}};
    const auto response = send(
        [&](const QString& t) {
            return rpc(QStringLiteral("sharing/list_shared_links"), argument, t);
        },
        call);
    if (!response)
        return response.error();
    QStringList urls;
    for (const QJsonValue& link : objectOf(response->body).value(QStringLiteral("links")).toArray())
        urls << link.toObject().value(QStringLiteral("url")).toString();
    return urls;
}

Status DropboxClient::deleteFile(const QString& remotePath, const Call& call) {
    const QJsonObject argument{{QStringLiteral("path"), remotePath}};
    const auto response =
        send([&](const QString& t) { return rpc(QStringLiteral("files/delete_v2"), argument, t); },
             call);
    if (!response)
        return response.error();
    return {};
}

QString DropboxClient::authorizationUrl(const QString& codeChallenge, const QString& state,
                                        const QString& redirectUri) {
    QList<QPair<QString, QString>> query{
        {QStringLiteral("client_id"), appKey()},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("token_access_type"), QStringLiteral("offline")},
        {QStringLiteral("state"), state}};
    if (!redirectUri.isEmpty())
        query.append({QStringLiteral("redirect_uri"), redirectUri});
    return driveaddresses::value(driveaddresses::dropboxOAuth()) +
           QStringLiteral("/oauth2/authorize?") + QString::fromLatin1(formencoding::encode(query));
}

Result<DropboxTokens> DropboxClient::exchangeCode(const QString& code, const QString& codeVerifier,
                                                  const QString& redirectUri,
                                                  const CancelToken& cancel) {
    const QString key = appKey();
    if (key.isEmpty())
        return makeError(kAppErrorDomain, -1,
                         QStringLiteral("Skyvessel has no Dropbox app key (the setting \"%1\"), "
                                        "so it cannot sign in to Dropbox.")
                             .arg(driveaddresses::kDropboxAppKey));
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), key},
        {QStringLiteral("code_verifier"), codeVerifier}};
    if (!redirectUri.isEmpty())
        fields.append({QStringLiteral("redirect_uri"), redirectUri});
    HttpRequest r = tokenRequest(fields);
    r.cancel = cancel;
    const Result<HttpResponse> response = HttpClient(settings()).perform(r);
    const QJsonObject o = response ? objectOf(response->body) : QJsonObject();
    DropboxTokens tokens;
    tokens.uid = o.value(QStringLiteral("account_id")).toString();
    tokens.accessToken = o.value(QStringLiteral("access_token")).toString();
    tokens.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    tokens.expiry = expiryIn(o);
    if (!response || !isSuccess(*response) || tokens.uid.isEmpty() ||
        tokens.accessToken.isEmpty() || tokens.refreshToken.isEmpty()) {
        const Error e = tokenError(response);
        SV_LOG_ERROR(
            QStringLiteral("Dropbox: the sign-in code was not exchanged: %1").arg(e.toString()));
        return e;
    }
    return tokens;
}

} // namespace sv
