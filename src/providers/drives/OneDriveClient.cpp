#include "providers/drives/OneDriveClient.h"

#include "platform/Log.h"
#include "providers/ClientCredentials.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/FormEncoding.h"
#include "providers/drives/ServiceAddress.h"
#include "providers/drives/TokenRefreshLock.h"
#include "store/ConnectionSecrets.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

const QString kScope = QStringLiteral("files.readwrite User.Read offline_access");

Error noToken() {
    return makeError(kAppErrorDomain, -1, QStringLiteral("No OneDrive token available."));
}
Error transportError(const ServiceAnswer& a) {
    return makeError(kAppErrorDomain, -1001,
                     a.transportError.isEmpty() ? QStringLiteral("The request was cancelled.")
                                                : a.transportError);
}
// 401, 503 and 507 are the service's own errors, whatever else the answer says.
std::optional<Error> serviceError(const ServiceAnswer& a) {
    if (a.responded && (a.status == 401 || a.status == 503 || a.status == 507))
        return makeError(OneDriveClient::kErrorDomain, a.status, {});
    return std::nullopt;
}
// The error of a Graph answer: the service's, the transport's or a status from 300 on.
std::optional<Error> failureOf(const ServiceAnswer& a) {
    if (auto e = serviceError(a))
        return e;
    if (!a.responded)
        return transportError(a);
    if (a.status >= 300)
        return makeError(kAppErrorDomain, a.status, {});
    return std::nullopt;
}
QString logBody(const ServiceAnswer& a) {
    return a.object ? QString::fromUtf8(QJsonDocument(*a.object).toJson(QJsonDocument::Compact))
                    : QStringLiteral("(none)");
}
// The part of an upload address that names the service, never its capability.
QString hostOf(const QString& url) {
    return QUrl(url).host();
}

} // namespace

OneDriveClient::OneDriveClient(QString token, QString refreshToken)
    : m_token(std::move(token))
    , m_refreshToken(std::move(refreshToken)) {}

QString OneDriveClient::clientId() {
    return driveaddresses::setting(driveaddresses::kOneDriveClientId);
}
QString OneDriveClient::clientSecret() {
    return clientcredentials::clientSecret(QStringLiteral("onedrive"));
}
QString OneDriveClient::redirectUri() {
    return driveaddresses::value(driveaddresses::oneDriveRedirect());
}

void OneDriveClient::sendToken(QList<QPair<QString, QString>> fields, TokenDone completion) {
    HttpRequest r("POST", driveaddresses::value(driveaddresses::microsoftLogin()) +
                              QStringLiteral("/common/oauth2/v2.0/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode(fields));
    // The token requests need no client of their own; one call set serves the request.
    auto calls = std::make_shared<ServiceCalls>();
    calls->send(std::move(r), [calls, completion](const ServiceAnswer& a) {
        if (!a.responded)
            return completion(transportError(a), {}, {});
        const QString access = a.string(QStringLiteral("access_token"));
        const QString refresh = a.string(QStringLiteral("refresh_token"));
        if (a.status != 200 || access.isEmpty() || refresh.isEmpty()) {
            const QString code = a.string(QStringLiteral("error"));
            const QString detail = code.isEmpty()
                                       ? QString::number(a.status)
                                       : QStringLiteral("%1: %2").arg(a.status).arg(code);
            return completion(makeError(kErrorDomain, a.status,
                                        QStringLiteral("OneDrive did not hand out an access key "
                                                       "(HTTP %1). Please sign in to OneDrive "
                                                       "again.")
                                            .arg(detail)),
                              {}, {});
        }
        completion(std::nullopt, access, refresh);
    });
}

namespace {
QList<QPair<QString, QString>> tokenFields(const QString& grantName, const QString& grant,
                                           const QString& grantType) {
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("client_id"), OneDriveClient::clientId()},
        {QStringLiteral("redirect_uri"), OneDriveClient::redirectUri()}};
    // A public registration has no secret; an empty one is not sent.
    if (const QString secret = OneDriveClient::clientSecret(); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    fields.append({grantName, grant});
    fields.append({QStringLiteral("grant_type"), grantType});
    fields.append({QStringLiteral("scope"), kScope});
    return fields;
}
} // namespace

void OneDriveClient::code(const QString& authorizationCode, const QString& codeVerifier,
                          TokenDone completion) {
    auto fields = tokenFields(QStringLiteral("code"), authorizationCode,
                              QStringLiteral("authorization_code"));
    if (!codeVerifier.isEmpty())
        fields.append({QStringLiteral("code_verifier"), codeVerifier});
    sendToken(std::move(fields), std::move(completion));
}

void OneDriveClient::refreshTokenWithCompletionHandler(TokenDone completion) {
    sendToken(tokenFields(QStringLiteral("refresh_token"), m_refreshToken,
                          QStringLiteral("refresh_token")),
              std::move(completion));
}

void OneDriveClient::refreshTokenWithConnectionId(const QString& connectionKey, Done completion) {
    auto self = shared_from_this();
    TokenRefreshLock::run(connectionKey, [self, connectionKey,
                                          completion](TokenRefreshLock::Release release) {
        const Dict record{{QStringLiteral("key"), connectionKey},
                          {QStringLiteral("uploadMethod"), QStringLiteral("onedrive")}};
        // A refresh that held the lock before this one has retired the token this client was
        // made with: the stored one is the one to send.
        if (const QString stored = TokenRefreshLock::storedRefreshToken(record); !stored.isEmpty())
            self->m_refreshToken = stored;
        self->refreshTokenWithCompletionHandler([self, record, completion, release](
                                                    const Failure& error, const QString& access,
                                                    const QString& refresh) {
            const Failure outcome = [&]() -> Failure {
                if (error) {
                    SV_LOG_ERROR(QStringLiteral("OneDrive: Error while refreshing the token: %1")
                                     .arg(error->toString()));
                    return error;
                }
                self->m_token = access;
                self->m_refreshToken = refresh;
                return TokenRefreshLock::storeRenewedTokens(record, access, refresh,
                                                            QStringLiteral("OneDrive"));
            }();
            release();
            completion(outcome);
        });
    });
}

HttpRequest OneDriveClient::graph(const QByteArray& method, const QString& path) const {
    HttpRequest r(method, driveaddresses::value(driveaddresses::microsoftGraph()) +
                              QStringLiteral("/v1.0") + path);
    r.headers.set("Content-Type", "application/json");
    r.headers.set("Authorization", "Bearer " + m_token.toUtf8());
    return r;
}

bool OneDriveClient::refuseWithoutToken(const std::function<void(const Failure&)>& fail) const {
    if (!m_token.isEmpty())
        return false;
    fail(noToken());
    return true;
}

void OneDriveClient::me(ValueDone completion) {
    auto self = shared_from_this();
    m_calls.send(graph("GET", QStringLiteral("/me")), [self, completion](const ServiceAnswer& a) {
        completion(a.responded ? std::nullopt : Failure(transportError(a)),
                   a.string(QStringLiteral("userPrincipalName")));
    });
}

void OneDriveClient::drive(ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    auto self = shared_from_this();
    m_calls.send(graph("GET", QStringLiteral("/me/drive")),
                 [self, completion](const ServiceAnswer& a) {
                     if (auto e = serviceError(a))
                         return completion(e, {});
                     completion(a.responded ? std::nullopt : Failure(transportError(a)),
                                a.string(QStringLiteral("id")));
                 });
}

QByteArray OneDriveClient::sessionBody(const QString& fileName) {
    QString name = fileName;
    name.remove(QLatin1Char('"'));
    const QJsonObject item{
        {QStringLiteral("@microsoft.graph.conflictBehavior"), QStringLiteral("rename")},
        {QStringLiteral("name"), name}};
    return QJsonDocument(QJsonObject{{QStringLiteral("item"), item}})
        .toJson(QJsonDocument::Compact);
}

void OneDriveClient::createTransferWithFile(const QString& fileName, const QString& driveId,
                                            ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    const QString escapedName = QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    HttpRequest r =
        graph("POST", QStringLiteral("/drives/%1/root:/Skyvessel/%2:/createUploadSession")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(driveId)), escapedName));
    const QByteArray body = sessionBody(fileName);
    SV_LOG_INFO(QStringLiteral("OneDrive: Creating transfer with GraphAPI: %1, driveId: %2, "
                               "filename: %3, data: %4")
                    .arg(driveaddresses::value(driveaddresses::microsoftGraph()), driveId,
                         escapedName, QString::fromUtf8(body)));
    r.body = HttpBody::fromData(body);
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        const QString url = a.string(QStringLiteral("uploadUrl"));
        if (!error && url.isEmpty())
            error = makeError(kAppErrorDomain, a.status,
                              QStringLiteral("OneDrive did not open an upload session."));
        // The session's address is its own credential and gets the file: https (OneDrive's
        // storage hosts are others than the API's), or the API's own host as configured.
        if (!error && !serviceaddress::isSecureOrOnService(
                          url, {driveaddresses::value(driveaddresses::microsoftGraph())})) {
            SV_LOG_ERROR(QStringLiteral("OneDrive: the upload session is no https address "
                                        "(%1://%2); nothing was sent there")
                             .arg(QUrl(url).scheme(), QUrl(url).host()));
            error = makeError(kAppErrorDomain, a.status,
                              QStringLiteral("OneDrive did not open an upload session."));
        }
        if (error) {
            SV_LOG_ERROR(QStringLiteral("OneDrive: Error while creating transfer: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return completion(error, {});
        }
        SV_LOG_INFO(QStringLiteral("OneDrive: Transfer created"));
        completion(std::nullopt, url);
    });
}

QByteArray OneDriveClient::contentRange(qint64 partNumber, qint64 chunkSize, qint64 partSize,
                                        qint64 fileSize) {
    const qint64 first = (partNumber - 1) * chunkSize;
    return QStringLiteral("bytes %1-%2/%3")
        .arg(first)
        .arg(first + partSize - 1)
        .arg(fileSize)
        .toLatin1();
}

void OneDriveClient::uploadWithPath(const QString& path, qint64 fileSize, qint64 chunkSize,
                                    const QString& uploadUrl, UploadDone completion) {
    m_totalUploadSize = fileSize;
    m_actualUploadSize = 0;
    if (m_token.isEmpty()) {
        completion(noToken(), {}, {});
        return;
    }
    qint64 offset = 0;
    qint64 partNumber = 1;
    QString webUrl, itemId;
    Failure failure;
    std::weak_ptr<OneDriveClient> weak = weak_from_this();
    const ServiceCalls::Progress progress = [weak](qint64 sent, qint64) {
        auto self = weak.lock();
        if (self && self->m_progress && self->m_totalUploadSize > 0)
            self->m_progress(double(sent + self->m_actualUploadSize) /
                             double(self->m_totalUploadSize));
        return true;
    };
    while (offset < fileSize && !failure) {
        const qint64 partSize = std::min(chunkSize, fileSize - offset);
        const QByteArray range = contentRange(partNumber, chunkSize, partSize, fileSize);
        // The upload address is the credential: it gets no Authorization, and only its host is
        // logged.
        HttpRequest r("PUT", uploadUrl);
        r.headers.set("Content-Length", QByteArray::number(partSize));
        r.headers.set("Content-Range", range);
        r.body = HttpBody::fromFile(path, offset, partSize);
        SV_LOG_INFO(QStringLiteral("OneDrive part %1, chunkSize: %2, range: %3 (to %4)")
                        .arg(partNumber)
                        .arg(chunkSize)
                        .arg(QString::fromLatin1(range), hostOf(uploadUrl)));
        const ServiceAnswer a = m_parts.perform(std::move(r), progress);
        if (auto e = serviceError(a)) {
            failure = e;
        } else if (!a.responded) {
            failure = transportError(a);
        } else if (a.status >= 300) {
            failure = makeError(kAppErrorDomain, a.status,
                                QStringLiteral("Failed to upload due to unknown reasons"));
        }
        if (failure) {
            SV_LOG_ERROR(QStringLiteral("OneDrive: Upload failed: %1").arg(failure->toString()));
            break;
        }
        ++partNumber;
        offset += partSize;
        m_actualUploadSize = offset;
        const QString id = a.string(QStringLiteral("id"));
        const QString web = a.string(QStringLiteral("webUrl"));
        if (!id.isEmpty() && !web.isEmpty()) {
            itemId = id;
            webUrl = web;
        }
    }
    if (failure)
        completion(failure, {}, {});
    else
        completion(std::nullopt, webUrl, itemId);
}

void OneDriveClient::uploadEmptyFile(const QString& fileName, const QString& driveId,
                                     UploadDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}, {}); }))
        return;
    QString name = fileName;
    name.remove(QLatin1Char('"'));
    HttpRequest r = graph("PUT", QStringLiteral("/drives/%1/root:/Skyvessel/%2:/content"
                                                "?@microsoft.graph.conflictBehavior=rename")
                                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(driveId)),
                                          QString::fromLatin1(QUrl::toPercentEncoding(name))));
    r.headers.set("Content-Type", "application/octet-stream");
    r.headers.set("Content-Length", "0");
    r.body = HttpBody::fromData(QByteArray());
    SV_LOG_INFO(QStringLiteral("OneDrive: uploading the empty file %1").arg(name));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        const QString id = a.string(QStringLiteral("id"));
        if (!error && id.isEmpty())
            error = makeError(kAppErrorDomain, a.status,
                              QStringLiteral("Failed to upload due to unknown reasons"));
        if (error) {
            SV_LOG_ERROR(QStringLiteral("OneDrive: Upload failed: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return completion(error, {}, {});
        }
        if (self->m_progress)
            self->m_progress(1.0);
        completion(std::nullopt, a.string(QStringLiteral("webUrl")), id);
    });
}

void OneDriveClient::shareLinkForFileWithId(const QString& itemId, ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    HttpRequest r = graph("POST", QStringLiteral("/me/drive/items/%1/createLink")
                                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(itemId))));
    r.body = HttpBody::fromData(
        QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("view")},
                                  {QStringLiteral("scope"), QStringLiteral("anonymous")}})
            .toJson(QJsonDocument::Compact));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        const QString link = a.string(QStringLiteral("link.webUrl"));
        const QUrl url(link);
        if (!error &&
            (!url.isValid() || !isHeaderSafe(link) ||
             (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))))
            error = makeError(kAppErrorDomain, a.status,
                              QStringLiteral("OneDrive did not return a sharing link."));
        if (error) {
            SV_LOG_ERROR(QStringLiteral("OneDrive: Error while creating Share Link: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return completion(error, {});
        }
        SV_LOG_INFO(QStringLiteral("OneDrive: Share Link created"));
        completion(std::nullopt, link);
    });
}

void OneDriveClient::deleteFileWithId(const QString& itemId, Done completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e); }))
        return;
    auto self = shared_from_this();
    m_calls.send(graph("DELETE", QStringLiteral("/me/drive/items/%1")
                                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(itemId)))),
                 [self, itemId, completion](const ServiceAnswer& a) {
                     Failure error = failureOf(a);
                     if (error) {
                         // Graph words its refusals in error.message.
                         if (error->message.isEmpty())
                             error->message = a.string(QStringLiteral("error.message"));
                         SV_LOG_ERROR(QStringLiteral("OneDrive: Error while deleting file: %1")
                                          .arg(error->toString()));
                         return completion(error);
                     }
                     SV_LOG_INFO(QStringLiteral("OneDrive: File deleted (%1)").arg(itemId));
                     completion(std::nullopt);
                 });
}

void OneDriveClient::setProgressCallback(std::function<void(double)> progress) {
    m_progress = std::move(progress);
}

void OneDriveClient::cancelAllOperations() {
    m_calls.cancelAll();
    m_parts.cancelAll();
}

} // namespace sv
