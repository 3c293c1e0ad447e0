#include "fakes/FakeRackspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>

namespace sv::test {

namespace {
const QString kToken = QStringLiteral("rackspace-token");
const QByteArray kStorage = "/v1/MossoCloudFS_1234";
const QByteArray kCdn = "/cdn/MossoCloudFS_1234";
} // namespace

FakeRackspace::FakeRackspace(FakeHttpServer& server, QString user, QString apiKey,
                             QList<Container> containers)
    : m_server(server)
    , m_user(std::move(user))
    , m_key(std::move(apiKey))
    , m_containers(std::move(containers)) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return handle(r); });
}

QString FakeRackspace::cdnUri(const QString& container) const {
    return QStringLiteral("http://c0.cdn.example.test/%1").arg(container);
}

QString FakeRackspace::cdnSslUri(const QString& container) const {
    return QStringLiteral("https://s0.cdn.example.test/%1").arg(container);
}

std::optional<QPair<QString, QByteArray>> FakeRackspace::object(const QString& container,
                                                                const QString& name) const {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(container + QLatin1Char('/') + name);
    if (it == m_objects.end())
        return std::nullopt;
    return *it;
}

QStringList FakeRackspace::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QStringList FakeRackspace::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

void FakeRackspace::refuseNextPut(int status) {
    std::lock_guard lock(m_mutex);
    m_refusePut = status;
}

FakeHttpResponse FakeRackspace::handle(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    const QString path = QUrl::fromPercentEncoding(request.path);
    m_requests << QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
    if (request.path == "/v1.0") {
        if (request.header("X-Auth-User") != m_user.toUtf8() ||
            request.header("X-Auth-Key") != m_key.toUtf8())
            return FakeHttpResponse::text(401, "Unauthorized");
        FakeHttpResponse r = FakeHttpResponse::text(204, {});
        r.headers = {
            {"X-Auth-Token", kToken.toUtf8()},
            {"X-Storage-Url", m_server.urlAsAsked(request, QString::fromLatin1(kStorage)).toUtf8()},
            {"X-Cdn-Management-Url",
             m_server.urlAsAsked(request, QString::fromLatin1(kCdn)).toUtf8()}};
        return r;
    }
    if (request.header("X-Auth-Token") != kToken.toUtf8())
        return FakeHttpResponse::text(401, "Unauthorized");
    if (request.method == "GET" && (request.path == kStorage || request.path == kCdn)) {
        if (request.queryValue(QStringLiteral("format")) != QStringLiteral("json"))
            m_problems << QStringLiteral("listing without format=json");
        QJsonArray list;
        for (const Container& c : m_containers) {
            if (request.path == kStorage)
                list.append(
                    QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("count"), 0}});
            else
                list.append(QJsonObject{{QStringLiteral("name"), c.name},
                                        {QStringLiteral("cdn_enabled"), c.cdnEnabled},
                                        {QStringLiteral("cdn_uri"), cdnUri(c.name)},
                                        {QStringLiteral("cdn_ssl_uri"), cdnSslUri(c.name)}});
        }
        return FakeHttpResponse::json(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    const QString prefix = QString::fromLatin1(kStorage) + QLatin1Char('/');
    if (request.method == "PUT" && path.startsWith(prefix)) {
        if (m_refusePut) {
            const int status = m_refusePut;
            m_refusePut = 0;
            return FakeHttpResponse::text(status, "refused");
        }
        const QString rest = path.mid(prefix.size());
        const QString container = rest.section(QLatin1Char('/'), 0, 0);
        if (!std::any_of(m_containers.begin(), m_containers.end(),
                         [&](const Container& c) { return c.name == container; }))
            return FakeHttpResponse::text(404, "Not Found");
        if (request.header("Content-Length").value_or("-1").toLongLong() != request.bodySize)
            m_problems
                << QStringLiteral("PUT %1: Content-Length is not the body's length").arg(rest);
        m_objects.insert(rest,
                         {QString::fromUtf8(request.header("Content-Type").value_or(QByteArray())),
                          request.body});
        return FakeHttpResponse::text(201, {});
    }
    const QString cdnPrefix = QString::fromLatin1(kCdn) + QLatin1Char('/');
    if (request.method == "DELETE" && path.startsWith(prefix)) {
        if (!m_objects.remove(path.mid(prefix.size())))
            return FakeHttpResponse::text(404, "Not Found");
        return FakeHttpResponse::text(204, {});
    }
    if (request.method == "DELETE" && path.startsWith(cdnPrefix))
        return FakeHttpResponse::text(204, {});
    return FakeHttpResponse::text(404, "Not Found");
}

} // namespace sv::test
