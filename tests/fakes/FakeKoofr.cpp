#include "fakes/FakeKoofr.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
const QByteArray kMountPath = QByteArray("/api/v2.1/mounts/") + FakeKoofr::kMount;
} // namespace

FakeKoofr::FakeKoofr(FakeHttpServer& server, QString email, QString appPassword)
    : m_authorization("Basic " + (email + ":" + appPassword).toUtf8().toBase64()) {
    server.route("GET", "/api/v2.1/places", [this](const FakeHttpRequest& r) { return places(r); });
    server.route("POST", kMountPath + "/files/folder",
                 [this](const FakeHttpRequest& r) { return folder(r); });
    server.route("POST", "/content" + kMountPath + "/files/put",
                 [this](const FakeHttpRequest& r) { return put(r); });
    server.route("POST", kMountPath + "/links",
                 [this](const FakeHttpRequest& r) { return link(r); });
    server.route("DELETE", kMountPath + "/files/remove",
                 [this](const FakeHttpRequest& r) { return remove(r); });
}

QHash<QString, QByteArray> FakeKoofr::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

QString FakeKoofr::linkFor(const QString& remotePath) const {
    return QStringLiteral("https://k00.fr/") +
           QString::fromLatin1(
               QCryptographicHash::hash(remotePath.toUtf8(), QCryptographicHash::Sha1)
                   .toHex()
                   .left(10));
}

bool FakeKoofr::authorized(const FakeHttpRequest& r, bool json) {
    if (json)
        expect(r.header("Content-Type") == QByteArray("application/json"),
               "no JSON content type on " + QString::fromLatin1(r.path));
    return hasAuthorization(r, m_authorization);
}

FakeHttpResponse FakeKoofr::places(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("places")))
        return *injected;
    if (!authorized(r, true))
        return FakeHttpResponse::json(401, R"({"error":{"code":"Unauthorized","message":"nope"}})");
    QJsonArray list{QJsonObject{{"id", "mount-shared"}, {"isPrimary", false}, {"name", "Shared"}},
                    QJsonObject{{"id", kMount}, {"isPrimary", true}, {"name", "Koofr"}}};
    return FakeHttpResponse::json(200, jsonText({{"places", list}}));
}

FakeHttpResponse FakeKoofr::folder(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("folder")))
        return *injected;
    if (!authorized(r, true))
        return FakeHttpResponse::json(401, "{}");
    if (!expect(r.queryValue("path") == QStringLiteral("/"), "folder not made at the root") ||
        !expect(QJsonDocument::fromJson(r.body).object() == QJsonObject{{"name", "Skyvessel"}},
                "folder body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad folder request"));
    std::lock_guard lock(m_mutex);
    if (m_folderMade)
        return FakeHttpResponse::json(409, R"({"error":{"code":"AlreadyExists","message":"x"}})");
    m_folderMade = true;
    return FakeHttpResponse::text(200, "");
}

FakeHttpResponse FakeKoofr::put(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("put")))
        return *injected;
    if (!authorized(r, false))
        return FakeHttpResponse::json(401, "{}");
    const bool ok =
        expect(r.header("Content-Type") == QByteArray("application/octet-stream"),
               "transfer without the octet-stream type") &&
        expect(r.queryValue("path") == QStringLiteral("/Skyvessel/"), "not into /Skyvessel/") &&
        expect(r.queryValue("info") == QStringLiteral("true") &&
                   r.queryValue("overwrite") == QStringLiteral("false") &&
                   r.queryValue("autorename") == QStringLiteral("true"),
               "transfer query: " + QString::fromLatin1(r.query)) &&
        expect(!r.queryValue("filename").value_or(QString()).isEmpty(), "no file name");
    if (!ok)
        return refused(QStringLiteral("bad transfer"));
    const QString wanted = *r.queryValue("filename");
    std::lock_guard lock(m_mutex);
    QString name = wanted;
    const QFileInfo info(wanted);
    for (int n = 1; m_files.contains(name); ++n)
        name = info.suffix().isEmpty() ? QStringLiteral("%1 (%2)").arg(wanted).arg(n)
                                       : QStringLiteral("%1 (%2).%3")
                                             .arg(info.completeBaseName())
                                             .arg(n)
                                             .arg(info.suffix());
    m_files.insert(name, r.bodySha256);
    return FakeHttpResponse::json(
        200, jsonText({{"name", name}, {"type", "file"}, {"size", double(r.bodySize)}}));
}

FakeHttpResponse FakeKoofr::link(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("link")))
        return *injected;
    if (!authorized(r, true))
        return FakeHttpResponse::json(401, "{}");
    const QString path = QJsonDocument::fromJson(r.body).object().value("path").toString();
    bool stored = false;
    {
        std::lock_guard lock(m_mutex);
        stored = path.startsWith("/Skyvessel/") && m_files.contains(path.mid(11));
    }
    if (!expect(stored, "a link for a file that is not there: " + path))
        return refused(QStringLiteral("no such file"));
    return FakeHttpResponse::json(200,
                                  jsonText({{"id", "l1"}, {"path", path}, {"url", linkFor(path)}}));
}

FakeHttpResponse FakeKoofr::remove(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("remove")))
        return *injected;
    if (!authorized(r, true))
        return FakeHttpResponse::json(401, "{}");
    const QString path = r.queryValue("path").value_or(QString());
    std::lock_guard lock(m_mutex);
    if (!path.startsWith("/Skyvessel/") || !m_files.remove(path.mid(11)))
        return FakeHttpResponse::json(404,
                                      R"({"error":{"code":"NotFound","message":"Not found"}})");
    return FakeHttpResponse::json(200, R"({"version":"v1"})");
}

} // namespace sv::test
