#include "fakes/FakeKDrive.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
FakeHttpResponse unauthorized() {
    return FakeHttpResponse::json(
        401,
        R"({"result":"error","error":{"code":"not_authorized","description":"Unauthorized"}})");
}
} // namespace

FakeKDrive::FakeKDrive(FakeHttpServer& server, QString driveId, QString token)
    : m_base("/2/drive/" + driveId.toUtf8())
    , m_authorization("Bearer " + token.toUtf8()) {
    server.route("POST", m_base + "/upload",
                 [this](const FakeHttpRequest& r) { return upload(r); });
    server.route("POST", m_base + "/files/*", [this](const FakeHttpRequest& r) { return link(r); });
    server.route("DELETE", m_base + "/files/*",
                 [this](const FakeHttpRequest& r) { return remove(r); });
}

QHash<qint64, FakeKDrive::Stored> FakeKDrive::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

QString FakeKDrive::linkFor(qint64 fileId) {
    return QStringLiteral("https://kdrive.infomaniak.com/app/share/1/%1").arg(fileId);
}

qint64 FakeKDrive::fileIdOf(const QByteArray& path, const QByteArray& prefix) {
    QByteArray rest = path.mid(prefix.size());
    if (rest.endsWith("/link"))
        rest.chop(5);
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    return ok ? id : -1;
}

FakeHttpResponse FakeKDrive::upload(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("upload")))
        return *injected;
    if (!hasAuthorization(r, m_authorization))
        return unauthorized();
    const QString directory = r.queryValue("directory_path").value_or(QString());
    const QString name = r.queryValue("file_name").value_or(QString());
    const bool ok =
        expect(r.header("Content-Type") == QByteArray("application/octet-stream"),
               "upload without the octet-stream type") &&
        expect(directory.startsWith('/') && directory.endsWith('/'),
               "directory_path not a folder path: " + directory) &&
        expect(!name.isEmpty(), "no file_name") &&
        expect(r.queryValue("conflict") == QStringLiteral("rename"), "conflict is not rename") &&
        expect(r.queryValue("total_size") == QString::number(r.bodySize),
               QStringLiteral("total_size %1 for %2 bytes")
                   .arg(r.queryValue("total_size").value_or("-"))
                   .arg(r.bodySize));
    if (!ok)
        return refused(QStringLiteral("bad upload"));
    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    m_files.insert(id, {directory, name, r.bodySha256, r.bodySize});
    return FakeHttpResponse::json(
        200,
        jsonText({{"result", "success"},
                  {"data", QJsonObject{{"id", double(id)}, {"name", name}, {"type", "file"}}}}));
}

FakeHttpResponse FakeKDrive::link(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("link")))
        return *injected;
    if (!hasAuthorization(r, m_authorization))
        return unauthorized();
    const qint64 id = fileIdOf(r.path, m_base + "/files/");
    bool stored = false;
    {
        std::lock_guard lock(m_mutex);
        stored = m_files.contains(id);
    }
    const bool ok =
        expect(r.path.endsWith("/link"), "not a link request: " + QString::fromLatin1(r.path)) &&
        expect(stored, QStringLiteral("a link for file %1 that is not there").arg(id)) &&
        expect(r.query == "can_comment=false&can_download=true&right=public",
               "link query: " + QString::fromLatin1(r.query));
    if (!ok)
        return refused(QStringLiteral("bad link request"));
    return FakeHttpResponse::json(
        201, jsonText({{"result", "success"}, {"data", QJsonObject{{"url", linkFor(id)}}}}));
}

FakeHttpResponse FakeKDrive::remove(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("delete")))
        return *injected;
    if (!hasAuthorization(r, m_authorization))
        return unauthorized();
    const qint64 id = fileIdOf(r.path, m_base + "/files/");
    expect(r.queryValue("path") == QString::number(id), "path item differs from the id");
    std::lock_guard lock(m_mutex);
    if (!m_files.remove(id))
        return FakeHttpResponse::json(
            404, R"({"result":"error","error":{"code":"not_found","description":"Not found"}})");
    return FakeHttpResponse::json(200, R"({"result":"success","data":true})");
}

} // namespace sv::test
