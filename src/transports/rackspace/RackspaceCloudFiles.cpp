#include "transports/rackspace/RackspaceCloudFiles.h"

#include "transports/ProviderHosts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("RackspaceCloudFiles");

Error answerError(const HttpResponse& response, const QString& what) {
    return makeError(kDomain, response.status,
                     QStringLiteral("Rackspace Cloud Files refused to %1 (HTTP %2).")
                         .arg(what)
                         .arg(response.status));
}

} // namespace

RackspaceCloudFiles::RackspaceCloudFiles(Provider provider, QString username, QString apiKey,
                                         HttpClient http)
    : m_provider(provider)
    , m_username(std::move(username))
    , m_apiKey(std::move(apiKey))
    , m_http(std::move(http)) {}

QString RackspaceCloudFiles::authenticationUrl() const {
    return providerhosts::value(m_provider == Provider::UK ? providerhosts::rackspaceUkAuthUrl()
                                                           : providerhosts::rackspaceUsAuthUrl()) +
           QStringLiteral("/v1.0");
}

Status RackspaceCloudFiles::authenticate() {
    HttpRequest r("GET", authenticationUrl());
    r.headers.add("X-Auth-User", m_username.toUtf8());
    r.headers.add("X-Auth-Key", m_apiKey.toUtf8());
    auto response = m_http.perform(r);
    if (!response)
        return makeError(kDomain, 0,
                         QStringLiteral("Authentication Failed for %1 at %2")
                             .arg(m_username, authenticationUrl()),
                         {{QStringLiteral("detail"), response.error().message}});
    m_token = QString::fromUtf8(response->headers.valueOr("X-Auth-Token"));
    m_storageUrl = QString::fromUtf8(response->headers.valueOr("X-Storage-Url"));
    m_cdnUrl = QString::fromUtf8(response->headers.valueOr("X-Cdn-Management-Url"));
    if (!response->isSuccess() || m_token.isEmpty() || m_storageUrl.isEmpty())
        return makeError(kDomain, response->status, QString());
    return {};
}

Result<QByteArray> RackspaceCloudFiles::getList(const QString& base) const {
    HttpRequest r("GET", base + QStringLiteral("?format=json"));
    r.headers.add("X-Auth-Token", m_token.toUtf8());
    r.headers.add("Content-Type", "application/json");
    auto response = m_http.perform(r);
    if (!response)
        return response.error();
    if (!response->isSuccess())
        return answerError(*response, QStringLiteral("list the containers"));
    return response->body;
}

Result<QList<RackspaceContainer>> RackspaceCloudFiles::containers() const {
    auto body = getList(m_storageUrl);
    if (!body)
        return body.error();
    QList<RackspaceContainer> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(*body).array())
        out.append({v.toObject().value(QStringLiteral("name")).toString()});
    return out;
}

Result<QList<RackspaceCdnContainer>> RackspaceCloudFiles::cdnContainers() const {
    if (m_cdnUrl.isEmpty())
        return QList<RackspaceCdnContainer>();
    auto body = getList(m_cdnUrl);
    if (!body)
        return body.error();
    QList<RackspaceCdnContainer> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(*body).array()) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QStringLiteral("name")).toString(),
                    o.value(QStringLiteral("cdn_enabled")).toBool(),
                    o.value(QStringLiteral("cdn_uri")).toString(),
                    o.value(QStringLiteral("cdn_ssl_uri")).toString()});
    }
    return out;
}

Status RackspaceCloudFiles::uploadObject(const QString& container, const QString& name,
                                         const QString& contentType, const QString& path,
                                         const Progress& progress) const {
    const QByteArray objectPath = QUrl::toPercentEncoding(container + QLatin1Char('/') + name, "/");
    HttpRequest r("PUT", m_storageUrl + QLatin1Char('/') + QString::fromLatin1(objectPath));
    r.headers.add("X-Auth-Token", m_token.toUtf8());
    r.headers.add("Content-Type", contentType.toUtf8());
    r.headers.add("Content-Length", QByteArray::number(QFileInfo(path).size()));
    r.body = HttpBody::fromFile(path);
    if (progress) {
        auto last = std::make_shared<qint64>(0);
        r.progress = [progress, last](const TransferProgress& p) {
            const qint64 now = p.uploaded - *last;
            *last = p.uploaded;
            return progress(now, p.uploaded, p.uploadTotal);
        };
    }
    auto response = m_http.perform(r);
    if (!response)
        return response.error();
    if (!response->isSuccess())
        return answerError(*response, QStringLiteral("store %1").arg(name));
    return {};
}

Status RackspaceCloudFiles::deleteAt(const QString& base, const QString& container,
                                     const QString& name, const QString& what) const {
    const QByteArray objectPath = QUrl::toPercentEncoding(container + QLatin1Char('/') + name, "/");
    HttpRequest r("DELETE", base + QLatin1Char('/') + QString::fromLatin1(objectPath));
    r.headers.add("X-Auth-Token", m_token.toUtf8());
    auto response = m_http.perform(r);
    if (!response)
        return response.error();
    if (!response->isSuccess())
        return answerError(*response, what.arg(name));
    return {};
}

Status RackspaceCloudFiles::deleteObject(const QString& container, const QString& name) const {
    return deleteAt(m_storageUrl, container, name, QStringLiteral("delete %1"));
}

Status RackspaceCloudFiles::purgeFromCdn(const QString& container, const QString& name) const {
    if (m_cdnUrl.isEmpty())
        return makeError(kDomain, 0, QStringLiteral("The account has no CDN address."));
    return deleteAt(m_cdnUrl, container, name, QStringLiteral("purge %1 from the CDN"));
}

} // namespace sv
