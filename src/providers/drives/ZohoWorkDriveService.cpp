#include "providers/drives/ZohoWorkDriveService.h"

#include "platform/ServiceLink.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/FormEncoding.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace sv {

namespace {

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QDateTime expiryOf(const QVariant& v) {
    QDateTime t = v.toDateTime();
    if (!t.isValid() && v.typeId() == QMetaType::QString)
        t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t;
}
// Identifiers go into paths as they are: only plain tokens are accepted.
bool isPlainIdentifier(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._~-]+$"));
    return plain.match(id).hasMatch();
}
QString notAllowed(const QString& what) {
    return QStringLiteral("The Zoho address %1 is not one of Zoho's. Please sign in to Zoho "
                          "WorkDrive again.")
        .arg(what);
}
// A token answer: 200 with text `access_token` and a number `expires_in`.
bool readsAsToken(const ServiceAnswer& a) {
    return a.responded && a.status == 200 && a.hasString(QStringLiteral("access_token")) &&
           a.object->value(QStringLiteral("expires_in")).isDouble();
}
QDateTime expiryIn(const ServiceAnswer& a) {
    return QDateTime::currentDateTimeUtc().addSecs(
        a.object->value(QStringLiteral("expires_in")).toInteger());
}

} // namespace

ZohoWorkDriveService::ZohoWorkDriveService(const ZohoCredentials& credentials,
                                           ServiceProgressCallback progress,
                                           ZohoConnectionUpdateCallback connectionUpdate)
    : m_credentials(credentials)
    , m_expiry(expiryOf(credentials.expiry))
    , m_progress(std::move(progress))
    , m_connectionUpdate(std::move(connectionUpdate)) {}

QString ZohoWorkDriveService::clientId() {
    return driveaddresses::setting(driveaddresses::kZohoClientId);
}
QString ZohoWorkDriveService::clientSecret() {
    return driveaddresses::setting(driveaddresses::kZohoClientSecret);
}

std::optional<QString> ZohoWorkDriveService::allowedOrigin(const QString& url) {
    const auto originOf = [](const QString& text) -> std::optional<QString> {
        const QUrl u(text.trimmed(), QUrl::StrictMode);
        if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty() ||
            !u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment() ||
            (!u.path().isEmpty() && u.path() != QLatin1String("/")))
            return std::nullopt;
        QString origin = QStringLiteral("https://") + u.host().toLower();
        if (u.port() != -1 && u.port() != 443)
            origin += QLatin1Char(':') + QString::number(u.port());
        return origin;
    };
    const auto origin = originOf(url);
    if (!origin)
        return std::nullopt;
    for (const QString& entry : driveaddresses::zohoAllowedOrigins())
        if (originOf(entry) == origin)
            return origin;
    return std::nullopt;
}

QString ZohoWorkDriveService::authorizationUrl(const QString& state) {
    const auto enc = [](const QString& v) {
        return QString::fromLatin1(QUrl::toPercentEncoding(v));
    };
    return driveaddresses::value(driveaddresses::zohoAccounts()) +
           QStringLiteral("/oauth/v2/auth?scope=") + enc(kScopes) + QStringLiteral("&client_id=") +
           enc(clientId()) +
           QStringLiteral("&response_type=code&access_type=offline&redirect_uri=") +
           enc(kRedirectUri) + QStringLiteral("&state=") + enc(state);
}

void ZohoWorkDriveService::getAccessAndRefreshTokenWithServer(const QString& server,
                                                              const QString& code,
                                                              TokenCompletion completion) {
    const auto origin = allowedOrigin(server);
    if (!origin)
        return completion(std::nullopt, notAllowed(server));
    HttpRequest r("POST", *origin + QStringLiteral("/oauth/v2/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode({
        {QStringLiteral("code"), code},
        {QStringLiteral("client_secret"), clientSecret()},
        {QStringLiteral("redirect_uri"), kRedirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("client_id"), clientId()},
        {QStringLiteral("scope"), kScopes},
    }));
    auto calls = std::make_shared<ServiceCalls>();
    calls->send(std::move(r), [calls, origin, completion](const ServiceAnswer& a) {
        if (!readsAsToken(a) || !a.hasString(QStringLiteral("refresh_token")) ||
            !a.hasString(QStringLiteral("api_domain")))
            return completion(
                std::nullopt,
                a.responded
                    ? QStringLiteral("Zoho did not accept the sign-in (HTTP %1).").arg(a.status)
                    : QStringLiteral("Zoho could not be reached: ") + a.transportError);
        const QString apiDomain = a.string(QStringLiteral("api_domain"));
        if (!allowedOrigin(apiDomain))
            return completion(std::nullopt, notAllowed(apiDomain));
        completion(ZohoTokens{a.string(QStringLiteral("access_token")),
                              a.string(QStringLiteral("refresh_token")), expiryIn(a), *origin,
                              apiDomain},
                   {});
    });
}

QString ZohoWorkDriveService::uploadBase(const QString& apiDomain) {
    const QString api = driveaddresses::value(driveaddresses::zohoApiHostPart());
    const QString upload = driveaddresses::value(driveaddresses::zohoUploadHostPart());
    QString base = apiDomain;
    if (!api.isEmpty() && base.contains(api))
        base.replace(api, upload);
    return base;
}

QByteArray ZohoWorkDriveService::headerFileName(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char('_');
    return safe.toUtf8();
}

void ZohoWorkDriveService::regenerateTokenWithCompletion(
    std::function<void(bool, const QString&)> completion) {
    if (m_expiry.isValid() && m_expiry > QDateTime::currentDateTimeUtc())
        return completion(true, {});
    const auto origin = allowedOrigin(m_credentials.domain);
    if (!origin)
        return completion(false, notAllowed(m_credentials.domain));
    HttpRequest r("POST", *origin + QStringLiteral("/oauth/v2/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode({
        {QStringLiteral("refresh_token"), m_credentials.refreshToken},
        {QStringLiteral("client_secret"), clientSecret()},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("client_id"), clientId()},
    }));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        if (!readsAsToken(a))
            return completion(
                false, a.responded
                           ? QStringLiteral("Zoho refused to renew the access token (HTTP %1).")
                                 .arg(a.status)
                           : a.transportError);
        self->m_credentials.accessToken = a.string(QStringLiteral("access_token"));
        self->m_expiry = expiryIn(a);
        if (self->m_connectionUpdate)
            self->m_connectionUpdate(self->m_credentials.accessToken, self->m_expiry);
        completion(true, {});
    });
}

HttpRequest ZohoWorkDriveService::api(const QByteArray& method, const QString& path,
                                      bool lowerCaseType) const {
    HttpRequest r(method, m_credentials.apiDomain + path);
    r.headers.set(lowerCaseType ? "content-type" : "Content-Type", "application/json");
    r.headers.set("Accept", "application/vnd.api+json");
    r.headers.set("Authorization", "Bearer " + m_credentials.accessToken.toUtf8());
    return r;
}

void ZohoWorkDriveService::lookup(const QString& path, const QString& value,
                                  ResultCompletion completion) {
    auto self = shared_from_this();
    m_calls.send(api("GET", path, false), [self, value, completion](const ServiceAnswer& a) {
        if (!a.responded || a.status != 200 || !a.object)
            return completion(false, {});
        QJsonValue v;
        if (value == QLatin1String("data[0].id"))
            v = a.object->value(QStringLiteral("data")).toArray().at(0).toObject().value("id");
        else
            v = jsonAt(*a.object, value);
        if (!v.isString() || !isPlainIdentifier(v.toString()))
            return completion(false, {});
        completion(true, v.toString());
    });
}

void ZohoWorkDriveService::getFolderIdWithCompletion(ResultCompletion completion) {
    auto self = shared_from_this();
    lookup(QStringLiteral("/workdrive/api/v1/users/me"),
           QStringLiteral("data.attributes.preferred_team_id"),
           [self, completion](bool ok, const QString& team) {
               if (!ok)
                   return completion(false, {});
               self->lookup(QStringLiteral("/workdrive/api/v1/teams/") + team +
                                QStringLiteral("/currentuser"),
                            QStringLiteral("data.id"),
                            [self, completion](bool ok, const QString& membership) {
                                if (!ok)
                                    return completion(false, {});
                                self->lookup(QStringLiteral("/workdrive/api/v1/users/") +
                                                 membership + QStringLiteral("/privatespace"),
                                             QStringLiteral("data[0].id"), completion);
                            });
           });
}

void ZohoWorkDriveService::doesFolderExistsWithParentId(
    const QString& parentId, std::function<void(bool, bool, const QString&)> completion) {
    if (!isPlainIdentifier(parentId))
        return completion(false, false, {});
    auto self = shared_from_this();
    m_calls.send(
        api("GET", QStringLiteral("/workdrive/api/v1/files/") + parentId + QStringLiteral("/files"),
            true),
        [self, completion](const ServiceAnswer& a) {
            if (!a.responded || a.status != 200 || !a.object ||
                !a.object->value(QStringLiteral("data")).isArray())
                return completion(false, false, {});
            for (const QJsonValue& entry : a.object->value(QStringLiteral("data")).toArray()) {
                const QJsonObject o = entry.toObject();
                const QJsonObject attributes = o.value(QStringLiteral("attributes")).toObject();
                if (!o.value(QStringLiteral("id")).isString() ||
                    !attributes.value(QStringLiteral("type")).isString() ||
                    !attributes.value(QStringLiteral("display_attr_name")).isString())
                    continue;
                if (attributes.value(QStringLiteral("type")).toString() ==
                        QLatin1String("folder") &&
                    attributes.value(QStringLiteral("display_attr_name")).toString() ==
                        QLatin1String("Skyvessel"))
                    return completion(true, true, o.value(QStringLiteral("id")).toString());
            }
            completion(true, false, {});
        });
}

void ZohoWorkDriveService::createFolderWithParentId(const QString& parentId,
                                                    ResultCompletion completion) {
    HttpRequest r = api("POST", QStringLiteral("/workdrive/api/v1/files"), true);
    r.body = HttpBody::fromData(
        json({{"data", QJsonObject{{"type", "files"},
                                   {"attributes", QJsonObject{{"name", "Skyvessel"},
                                                              {"parent_id", parentId}}}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        const QString id = a.string(QStringLiteral("data.id"));
        if (!a.responded || a.status != 201 || id.isEmpty() || !isPlainIdentifier(id))
            return completion(false, {});
        completion(true, id);
    });
}

void ZohoWorkDriveService::uploadFileWithPath(const QString& path,
                                              ServiceUploadCompletion completion) {
    const auto apiOrigin = allowedOrigin(m_credentials.apiDomain);
    if (!apiOrigin)
        return completion(false, notAllowed(m_credentials.apiDomain), {}, {});
    m_credentials.apiDomain = *apiOrigin;
    auto self = shared_from_this();
    getFolderIdWithCompletion([self, path, completion](bool ok, const QString& space) {
        if (!ok || space.isEmpty())
            return completion(false, QStringLiteral("Failed to get folder ID from Zoho"), {}, {});
        self->doesFolderExistsWithParentId(space, [self, space, path, completion](
                                                      bool ok, bool exists, const QString& folder) {
            if (!ok)
                return completion(false, QStringLiteral("Failed to get folder from Zoho"), {}, {});
            if (exists && !folder.isEmpty())
                return self->uploadFileWithFolderId(folder, path, completion);
            self->createFolderWithParentId(space, [self, path, completion](bool ok,
                                                                           const QString& created) {
                if (!ok || created.isEmpty())
                    return completion(false, QStringLiteral("Failed to create folder for uploads"),
                                      {}, {});
                self->uploadFileWithFolderId(created, path, completion);
            });
        });
    });
}

void ZohoWorkDriveService::uploadFileWithFolderId(const QString& folderId, const QString& path,
                                                  ServiceUploadCompletion completion) {
    HttpRequest r("POST", uploadBase(m_credentials.apiDomain) +
                              QStringLiteral("/workdrive-api/v1/stream/upload"));
    r.headers.set("content-type", "application/octet-stream");
    r.headers.set("Accept", "application/vnd.api+json");
    r.headers.set("Authorization", "Zoho-oauthtoken " + m_credentials.accessToken.toUtf8());
    r.headers.set("x-filename", headerFileName(QFileInfo(path).fileName()));
    r.headers.set("x-parent_id", folderId.toUtf8());
    r.headers.set("upload-id",
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1());
    r.headers.set("x-streammode", "1");
    r.body = HttpBody::fromFile(path);
    std::weak_ptr<ZohoWorkDriveService> weak = weak_from_this();
    ServiceCalls::Progress progress = [weak](qint64 sent, qint64 total) {
        auto self = weak.lock();
        return !self || !self->m_progress ||
               self->m_progress(std::min(1.0, double(sent) / double(total)));
    };
    auto self = shared_from_this();
    m_calls.send(
        std::move(r),
        [self, completion](const ServiceAnswer& a) {
            if (!a.responded)
                return completion(false, QStringLiteral("Failed to request Zoho API"), {}, {});
            if (a.status != 200)
                return completion(
                    false, QStringLiteral("Invalid response from Zoho: ") + a.bodyText(), {}, {});
            if (!a.object)
                return completion(
                    false, QStringLiteral("Failed to read response from Zoho: ") + a.bodyText(), {},
                    {});
            const QJsonValue id = a.object->value(QStringLiteral("data"))
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value(QStringLiteral("attributes"))
                                      .toObject()
                                      .value(QStringLiteral("resource_id"));
            if (!id.isString())
                return completion(
                    false, QStringLiteral("Failed to request Zoho API: %1").arg(a.status), {}, {});
            self->shareLink(id.toString(), a.status, completion);
        },
        progress);
}

void ZohoWorkDriveService::shareLink(const QString& resourceId, int transferStatus,
                                     ServiceUploadCompletion completion) {
    HttpRequest r = api("POST", QStringLiteral("/workdrive/api/v1/permissions"), true);
    r.body = HttpBody::fromData(
        json({{"data", QJsonObject{{"type", "permissions"},
                                   {"attributes", QJsonObject{{"resource_id", resourceId},
                                                              {"shared_type", "everyone"},
                                                              {"role_id", "34"}}}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, resourceId, transferStatus,
                                completion](const ServiceAnswer& a) {
        if (!a.responded)
            return completion(false,
                              QStringLiteral("Failed to request Zoho API: %1").arg(transferStatus),
                              {}, {});
        if (a.status != 201)
            return completion(false, QStringLiteral("Invalid response from Zoho: ") + a.bodyText(),
                              {}, {});
        if (!servicelink::isAcceptable(a.string(QStringLiteral("data.attributes.permalink"))))
            return completion(false,
                              QStringLiteral("Failed to read response from Zoho: ") + a.bodyText(),
                              {}, {});
        completion(true, {}, a.string(QStringLiteral("data.attributes.permalink")), resourceId);
    });
}

void ZohoWorkDriveService::deleteFileWithFileId(const QString& fileId,
                                                std::function<void(bool)> completion) {
    const auto apiOrigin = allowedOrigin(m_credentials.apiDomain);
    if (!isPlainIdentifier(fileId) || !apiOrigin)
        return completion(false);
    m_credentials.apiDomain = *apiOrigin;
    HttpRequest r = api("PATCH", QStringLiteral("/workdrive/api/v1/files/") + fileId, true);
    r.body = HttpBody::fromData(json(
        {{"data", QJsonObject{{"type", "files"}, {"attributes", QJsonObject{{"status", 51}}}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        completion(a.responded && a.status == 200 && a.object.has_value());
    });
}

} // namespace sv
