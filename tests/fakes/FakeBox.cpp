#include "fakes/FakeBox.h"

#include "fakes/FakeMultipart.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QJsonObject bodyObject(const FakeHttpRequest& r) {
    return QJsonDocument::fromJson(r.body).object();
}
FakeHttpResponse unauthorized() {
    return FakeHttpResponse::json(401, R"({"type":"error","status":401,"code":"unauthorized"})");
}
FakeHttpResponse conflict(const QString& id) {
    return FakeHttpResponse::json(
        409, jsonText({{"type", "error"},
                       {"status", 409},
                       {"code", "item_name_in_use"},
                       {"context_info",
                        QJsonObject{{"conflicts",
                                     QJsonArray{QJsonObject{{"type", "folder"}, {"id", id}}}}}}}));
}
const QByteArray kSession = "/api/2.0/files/upload_sessions/sess-1";
} // namespace

FakeBox::FakeBox(FakeHttpServer& server, QString clientId, QString clientSecret)
    : m_server(server)
    , m_clientId(std::move(clientId))
    , m_clientSecret(std::move(clientSecret)) {
    m_server.setBodyMemoryLimit(24 * 1024 * 1024);
    m_server.route("POST", "/oauth2/token", [this](const FakeHttpRequest& r) { return token(r); });
    m_server.route("GET", "/2.0/users/me", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("me")))
            return *injected;
        return authorized(r) ? FakeHttpResponse::json(200, R"({"login":"me@example.com"})")
                             : unauthorized();
    });
    m_server.route("POST", "/2.0/folders", [this](const FakeHttpRequest& r) { return folder(r); });
    m_server.route("POST", "/api/2.0/files/content",
                   [this](const FakeHttpRequest& r) { return content(r); });
    m_server.route("POST", "/api/2.0/files/upload_sessions",
                   [this](const FakeHttpRequest& r) { return session(r); });
    m_server.route("PUT", kSession, [this](const FakeHttpRequest& r) { return part(r); });
    m_server.route("POST", kSession + "/commit",
                   [this](const FakeHttpRequest& r) { return commit(r); });
    m_server.route("PUT", "/2.0/files/*", [this](const FakeHttpRequest& r) { return link(r); });
    m_server.route("DELETE", "/2.0/files/*",
                   [this](const FakeHttpRequest& r) { return remove(r); });
}

void FakeBox::setTokens(const QString& accessToken, const QString& refreshToken) {
    std::lock_guard lock(m_mutex);
    m_access = accessToken;
    m_refresh = refreshToken;
}
QString FakeBox::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_access;
}
QString FakeBox::refreshToken() const {
    std::lock_guard lock(m_mutex);
    return m_refresh;
}
void FakeBox::setPartSize(qint64 bytes) {
    std::lock_guard lock(m_mutex);
    m_partSize = bytes;
}
void FakeBox::setAuthorizationCode(const QString& code) {
    std::lock_guard lock(m_mutex);
    m_code = code;
}
QString FakeBox::linkFor(const QString& fileId) const {
    return QStringLiteral("https://app.box.com/s/shared-") + fileId;
}
QHash<QString, QByteArray> FakeBox::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}
QList<QByteArray> FakeBox::partRanges() const {
    std::lock_guard lock(m_mutex);
    return m_ranges;
}
QByteArray FakeBox::contentMd5() const {
    std::lock_guard lock(m_mutex);
    return m_md5;
}

bool FakeBox::authorized(const FakeHttpRequest& r) const {
    std::lock_guard lock(m_mutex);
    return r.header("Authorization") == "Bearer " + m_access.toUtf8();
}

QString FakeBox::storeFile(const QString& name, const QByteArray& sha1) {
    const QString id = QStringLiteral("file-%1").arg(m_nextFile++);
    m_files.insert(id, sha1);
    m_names.insert(name, id);
    return id;
}

FakeHttpResponse FakeBox::token(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("token")))
        return *injected;
    const QUrlQuery form(QString::fromUtf8(r.body));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const bool ok =
        expect(r.header("Content-Type") == QByteArray("application/x-www-form-urlencoded"),
               "token request without a form type") &&
        expect(!r.query.contains("secret") && !r.query.contains("token"),
               "secrets in the token address") &&
        expect(field("client_id") == m_clientId && field("client_secret") == m_clientSecret,
               "wrong client credentials: " + QString::fromUtf8(r.body));
    if (!ok)
        return refused(QStringLiteral("bad token request"));
    std::lock_guard lock(m_mutex);
    const QString grant = field("grant_type");
    const bool accepted =
        (grant == "refresh_token" && field("refresh_token") == m_refresh) ||
        (grant == "authorization_code" && !m_code.isEmpty() && field("code") == m_code);
    if (!accepted)
        return FakeHttpResponse::json(
            400, R"({"error":"invalid_grant","error_description":"Invalid refresh token"})");
    ++m_generation;
    m_access = QStringLiteral("box-access-%1").arg(m_generation);
    m_refresh = QStringLiteral("box-refresh-%1").arg(m_generation);
    return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                 {"refresh_token", m_refresh},
                                                 {"expires_in", 3600},
                                                 {"token_type", "bearer"}}));
}

FakeHttpResponse FakeBox::folder(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("folder")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    if (!expect(bodyObject(r) ==
                    QJsonObject{{"name", "Skyvessel"}, {"parent", QJsonObject{{"id", "0"}}}},
                "folder body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad folder"));
    std::lock_guard lock(m_mutex);
    if (m_folderMade)
        return conflict(QStringLiteral("folder-77"));
    m_folderMade = true;
    return FakeHttpResponse::json(201, R"({"type":"folder","id":"folder-77","name":"Skyvessel"})");
}

FakeHttpResponse FakeBox::content(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("content")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    const auto parts = parseMultipart(r);
    if (!expect(parts && parts->size() == 3, "the upload is not a form of three parts"))
        return refused(QStringLiteral("bad form"));
    const FakeMultipartPart& folderId = (*parts)[0];
    const FakeMultipartPart& name = (*parts)[1];
    const FakeMultipartPart& file = (*parts)[2];
    const QByteArray sha1 = QCryptographicHash::hash(file.body, QCryptographicHash::Sha1).toHex();
    const bool ok =
        expect(folderId.name == "folder_id" && folderId.body == "folder-77", "folder_id part") &&
        expect(name.name == "name" && !name.body.isEmpty(), "name part") &&
        expect(file.name == "file" && file.filename.has_value(), "file part") &&
        expect(r.header("Content-MD5") == sha1, "Content-MD5 is not the file's SHA-1");
    if (!ok)
        return refused(QStringLiteral("bad upload"));
    std::lock_guard lock(m_mutex);
    m_md5 = r.header("Content-MD5").value_or(QByteArray());
    const QString wanted = QString::fromUtf8(name.body);
    if (m_names.contains(wanted))
        return conflict(m_names.value(wanted));
    const QString id = storeFile(wanted, sha1);
    return FakeHttpResponse::json(
        201, jsonText({{"total_count", 1},
                       {"entries",
                        QJsonArray{QJsonObject{{"type", "file"}, {"id", id}, {"name", wanted}}}}}));
}

FakeHttpResponse FakeBox::session(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("session")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    const QJsonObject o = bodyObject(r);
    const qint64 size = o.value("file_size").toInteger(-1);
    if (!expect(o.value("folder_id") == "folder-77" && size > 0 &&
                    !o.value("file_name").toString().isEmpty(),
                "session body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad session"));
    std::lock_guard lock(m_mutex);
    if (m_names.contains(o.value("file_name").toString()))
        return conflict(m_names.value(o.value("file_name").toString()));
    m_sessionName = o.value("file_name").toString();
    m_sessionSize = size;
    m_received = 0;
    m_parts = {};
    m_ranges.clear();
    m_whole = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha1);
    const QString base = m_server.baseUrl() + QString::fromLatin1(kSession);
    return FakeHttpResponse::json(
        201, jsonText({{"id", "sess-1"},
                       {"part_size", double(m_partSize)},
                       {"total_parts", double((size + m_partSize - 1) / m_partSize)},
                       {"session_endpoints",
                        QJsonObject{{"upload_part", base}, {"commit", base + "/commit"}}}}));
}

FakeHttpResponse FakeBox::part(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("part")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    static const QRegularExpression rangeFormat(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QByteArray range = r.header("Content-Range").value_or(QByteArray());
    const auto m = rangeFormat.match(QString::fromLatin1(range));
    std::unique_lock lock(m_mutex);
    m_ranges << range;
    const bool ok =
        m.hasMatch() && m.captured(1).toLongLong() == m_received &&
        m.captured(2).toLongLong() == m_received + r.bodySize - 1 &&
        m.captured(3).toLongLong() == m_sessionSize && !r.bodyTruncated &&
        r.header("Digest") ==
            "sha=" + QCryptographicHash::hash(r.body, QCryptographicHash::Sha1).toBase64();
    if (!ok) {
        lock.unlock();
        expect(false, "part " + QString::fromLatin1(range) + " does not fit what arrived");
        return FakeHttpResponse::json(416, R"({"code":"range_not_satisfiable"})");
    }
    m_whole->addData(r.body);
    const QJsonObject p{
        {"part_id", QStringLiteral("P%1").arg(m_parts.size() + 1)},
        {"offset", double(m_received)},
        {"size", double(r.bodySize)},
        {"sha1",
         QString::fromLatin1(QCryptographicHash::hash(r.body, QCryptographicHash::Sha1).toHex())}};
    m_parts.append(QJsonObject{
        {"part_id", p.value("part_id")}, {"offset", p.value("offset")}, {"size", p.value("size")}});
    m_received += r.bodySize;
    return FakeHttpResponse::json(200, jsonText({{"part", p}}));
}

FakeHttpResponse FakeBox::commit(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("commit")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    std::unique_lock lock(m_mutex);
    const QByteArray whole = m_whole ? m_whole->result() : QByteArray();
    const bool ok = bodyObject(r).value("parts").toArray() == m_parts &&
                    m_received == m_sessionSize && r.header("Digest") == "sha=" + whole.toBase64();
    if (!ok) {
        lock.unlock();
        expect(false, "commit does not match the parts: " + QString::fromUtf8(r.body));
        return FakeHttpResponse::json(400, R"({"code":"bad_digest"})");
    }
    const QString id = storeFile(m_sessionName, whole.toHex());
    return FakeHttpResponse::json(
        201, jsonText({{"entries", QJsonArray{QJsonObject{{"type", "file"}, {"id", id}}}}}));
}

FakeHttpResponse FakeBox::link(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("link")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    const QString id = QString::fromLatin1(r.path.mid(QByteArray("/2.0/files/").size()));
    const QJsonObject expected{
        {"shared_link",
         QJsonObject{{"access", "open"}, {"permissions", QJsonObject{{"can_download", true}}}}}};
    bool stored = false;
    {
        std::lock_guard lock(m_mutex);
        stored = m_files.contains(id);
    }
    if (!expect(stored && r.query == "fields=shared_link" && bodyObject(r) == expected,
                "shared link request for " + id + ": " + QString::fromUtf8(r.body)))
        return FakeHttpResponse::json(404, R"({"code":"not_found"})");
    return FakeHttpResponse::json(
        200,
        jsonText(
            {{"type", "file"}, {"id", id}, {"shared_link", QJsonObject{{"url", linkFor(id)}}}}));
}

FakeHttpResponse FakeBox::remove(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("delete")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    const QString id = QString::fromLatin1(r.path.mid(QByteArray("/2.0/files/").size()));
    std::lock_guard lock(m_mutex);
    if (!m_files.remove(id))
        return FakeHttpResponse::json(404, R"({"code":"not_found"})");
    return FakeHttpResponse::text(204, "");
}

} // namespace sv::test
