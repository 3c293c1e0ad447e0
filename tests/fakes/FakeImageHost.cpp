#include "fakes/FakeImageHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace sv::test {

namespace {

QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

const FakeMultipartPart* part(const QList<FakeMultipartPart>& parts, const QByteArray& name) {
    for (const FakeMultipartPart& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

QByteArray field(const QList<FakeMultipartPart>& parts, const QByteArray& name) {
    const FakeMultipartPart* p = part(parts, name);
    return p ? p->body : QByteArray();
}

} // namespace

FakeImageHost::FakeImageHost(FakeHttpServer& server, Kind kind, QString key)
    : m_server(server)
    , m_kind(kind)
    , m_key(std::move(key)) {
    if (kind == Kind::Horizon) {
        // Chunks of 10 MiB are parsed whole.
        m_server.setBodyMemoryLimit(12 * 1024 * 1024);
        m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return horizon(r); });
        return;
    }
    if (kind == Kind::Imgur) {
        m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return imgur(r); });
        return;
    }
    m_server.route("POST", uploadPath(), [this](const FakeHttpRequest& r) { return upload(r); });
}

QByteArray FakeImageHost::uploadPath() const {
    switch (m_kind) {
    case Kind::ImgBB:
        return "/1/upload";
    case Kind::Lensdump:
        return "/api/1/upload";
    case Kind::Imgur:
        return "/3/image";
    default:
        return "/upload";
    }
}

void FakeImageHost::answerNextUpload(FakeHttpResponse response) {
    std::lock_guard lock(m_mutex);
    m_injected.append(std::move(response));
}

void FakeImageHost::answerNextDelete(FakeHttpResponse response) {
    std::lock_guard lock(m_mutex);
    m_injectedDeletes.append(std::move(response));
}

QStringList FakeImageHost::deletions() const {
    std::lock_guard lock(m_mutex);
    return m_deletions;
}

FakeHttpResponse FakeImageHost::deletion(const QString& id, const QByteArray& ok,
                                         const QByteArray& missing) {
    std::lock_guard lock(m_mutex);
    m_deletions << id;
    if (!m_injectedDeletes.isEmpty())
        return m_injectedDeletes.takeFirst();
    if (!m_live.removeOne(id))
        return FakeHttpResponse::json(404, missing);
    return FakeHttpResponse::json(200, ok);
}

std::optional<FakeHttpResponse> FakeImageHost::takeInjected() {
    std::lock_guard lock(m_mutex);
    if (m_injected.isEmpty())
        return std::nullopt;
    return m_injected.takeFirst();
}

QStringList FakeImageHost::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QList<FakeMultipartPart> FakeImageHost::lastForm() const {
    std::lock_guard lock(m_mutex);
    return m_lastForm;
}

QList<int> FakeImageHost::chunkNumbers() const {
    std::lock_guard lock(m_mutex);
    return m_chunkNumbers;
}

QList<qint64> FakeImageHost::chunkSizes() const {
    std::lock_guard lock(m_mutex);
    return m_chunkSizes;
}

QByteArray FakeImageHost::reassembledSha256() const {
    std::lock_guard lock(m_mutex);
    return m_sha256;
}

qint64 FakeImageHost::reassembledSize() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

void FakeImageHost::setImgurTokens(QString accessToken, QString refreshToken, QString username) {
    std::lock_guard lock(m_mutex);
    m_accessToken = std::move(accessToken);
    m_refreshToken = std::move(refreshToken);
    m_username = std::move(username);
}

QString FakeImageHost::imgurAccessToken() const {
    std::lock_guard lock(m_mutex);
    return m_accessToken;
}

bool FakeImageHost::expect(bool condition, const QString& problem) {
    if (!condition) {
        std::lock_guard lock(m_mutex);
        m_problems << problem;
    }
    return condition;
}

std::optional<QList<FakeMultipartPart>> FakeImageHost::form(const FakeHttpRequest& request) {
    auto parts = parseMultipart(request);
    if (!expect(parts.has_value(), QStringLiteral("%1: the body is no multipart form")
                                       .arg(QString::fromLatin1(request.target))))
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    m_lastForm = *parts;
    return parts;
}

FakeHttpResponse FakeImageHost::upload(const FakeHttpRequest& request) {
    auto parts = form(request);
    if (auto injected = takeInjected())
        return *injected;
    if (!parts)
        return FakeHttpResponse::json(400, R"({"error":"bad form"})");
    const QString id = QStringLiteral("img%1").arg(++m_uploads);
    if (m_kind == Kind::ImgBB) {
        if (field(*parts, "key") != m_key.toUtf8())
            return FakeHttpResponse::json(
                400, R"({"status_code":400,"error":{"message":"Invalid API v1 key."}})");
        const bool ok = expect(part(*parts, "name"), QStringLiteral("ImgBB: no name field")) &&
                        expect(part(*parts, "image") && part(*parts, "image")->filename,
                               QStringLiteral("ImgBB: no image file part"));
        if (!ok)
            return FakeHttpResponse::json(400, R"({"status_code":400})");
        const QString name = QString::fromUtf8(field(*parts, "name"));
        return FakeHttpResponse::json(
            200,
            jsonText(
                {{"data",
                  QJsonObject{{"id", id},
                              {"url_viewer", "https://ibb.co/" + id},
                              {"url", QStringLiteral("https://i.ibb.co/%1/%2.png").arg(id, name)},
                              {"delete_url", QStringLiteral("https://ibb.co/%1/del").arg(id)}}},
                 {"success", true},
                 {"status", 200}}));
    }
    if (m_kind == Kind::Vgy) {
        if (!m_key.isEmpty() && field(*parts, "userkey") != m_key.toUtf8())
            return FakeHttpResponse::json(
                401, R"({"error":true,"messages":{"Unauthorized":"Invalid userkey"}})");
        if (!expect(part(*parts, "file") && part(*parts, "file")->filename,
                    QStringLiteral("vgy: no file part")))
            return FakeHttpResponse::json(400, R"({"error":true})");
        return FakeHttpResponse::json(
            200, jsonText({{"error", false},
                           {"url", "https://vgy.me/u/" + id},
                           {"image", QStringLiteral("https://i.vgy.me/%1.png").arg(id)},
                           {"delete", "https://vgy.me/delete/" + id}}));
    }
    // Lensdump
    if (request.header("X-API-Key").value_or(QByteArray()) != m_key.toUtf8())
        return FakeHttpResponse::json(401, R"({"status_code":401})");
    const bool ok =
        expect(field(*parts, "format") == "json", QStringLiteral("Lensdump: format is not json")) &&
        expect(part(*parts, "source") && part(*parts, "source")->filename,
               QStringLiteral("Lensdump: no source part"));
    if (!ok)
        return FakeHttpResponse::json(400, R"({"status_code":400})");
    return FakeHttpResponse::json(
        200,
        jsonText(
            {{"status_code", 200},
             {"image",
              QJsonObject{{"url_viewer", "https://lensdump.com/i/" + id},
                          {"url", QStringLiteral("https://i.lensdump.com/i/%1.png").arg(id)}}}}));
}

FakeHttpResponse FakeImageHost::horizon(const FakeHttpRequest& request) {
    const auto fail = [](int status, const char* message) {
        return FakeHttpResponse::json(status, jsonText({{"success", false}, {"message", message}}));
    };
    if (request.path.startsWith("/delete/")) {
        expect(request.method == "GET", QStringLiteral("Horizon: a delete link was not fetched "
                                                       "with GET"));
        expect(!request.header("Authorization"),
               QStringLiteral("Horizon: the upload key went to a delete link"));
        return deletion(QString::fromUtf8(request.path.mid(8)), R"({"success":true})",
                        R"({"success":false,"message":"File not found"})");
    }
    if (request.header("Authorization").value_or(QByteArray()) != "Bearer " + m_key.toUtf8())
        return fail(401, "Invalid upload key");
    if (request.method == "GET" && request.path == "/auth/upload_key")
        return FakeHttpResponse::json(200, R"({"success":true})");
    if (request.method != "POST")
        return fail(405, "Method not allowed");
    if (request.path == "/finish") {
        const QString session =
            request.queryValue(QStringLiteral("session_id")).value_or(QString());
        std::lock_guard lock(m_mutex);
        if (session != m_session || m_session.isEmpty())
            return fail(400, "Unknown session");
        m_sha256 = m_hash.result().toHex();
        m_session.clear();
        return FakeHttpResponse::json(200, R"({"success":true,"message":"Upload finished"})");
    }
    // /upload, /upload?chunked=true and /chunk: multipart forms.
    const bool chunk = request.path == "/chunk";
    const bool chunked = request.queryValue(QStringLiteral("chunked")) == QStringLiteral("true");
    if (request.bodyTruncated && request.path == "/upload" && !chunked) {
        // A single upload larger than the memory limit: counted and hashed as it came.
        std::lock_guard lock(m_mutex);
        m_size = request.bodySize;
        m_chunkNumbers.clear();
        m_chunkSizes.clear();
        const QString id = QStringLiteral("h%1").arg(++m_uploads);
        m_live << id;
        return FakeHttpResponse::json(
            200, jsonText({{"success", true},
                           {"data", QJsonObject{{"fileLink", "https://horizon.example/f/" + id},
                                                {"deleteLink", m_server.url("/delete/" + id)}}}}));
    }
    auto parts = form(request);
    if (auto injected = takeInjected())
        return *injected;
    if (!parts)
        return fail(400, "Bad form");
    const FakeMultipartPart* file = part(*parts, chunk ? "chunk" : "file");
    if (!expect(
            file && file->filename,
            QStringLiteral("Horizon: no file part in %1").arg(QString::fromLatin1(request.target))))
        return fail(400, "No file");
    const QString id = QStringLiteral("h%1").arg(++m_uploads);
    const QJsonObject links{{"fileLink", "https://horizon.example/f/" + id},
                            {"deleteLink", m_server.url("/delete/" + id)}};
    std::lock_guard lock(m_mutex);
    m_live << id;
    if (request.path == "/upload" && chunked) {
        m_session = QStringLiteral("session-%1").arg(id);
        m_hash.reset();
        m_hash.addData(file->body);
        m_size = file->body.size();
        m_chunkNumbers = {1};
        m_chunkSizes = {file->body.size()};
        m_sha256.clear();
        QJsonObject data = links;
        data.insert("sessionId", m_session);
        return FakeHttpResponse::json(200, jsonText({{"success", true}, {"data", data}}));
    }
    if (chunk) {
        if (QString::fromUtf8(field(*parts, "sessionID")) != m_session || m_session.isEmpty())
            return FakeHttpResponse::text(400, "unknown session");
        const int number = field(*parts, "chunkNumber").toInt();
        if (number != m_chunkNumbers.size() + 1)
            return FakeHttpResponse::text(400, "chunk out of order");
        m_hash.addData(file->body);
        m_size += file->body.size();
        m_chunkNumbers << number;
        m_chunkSizes << file->body.size();
        return FakeHttpResponse::json(200, R"({"success":true})");
    }
    m_hash.reset();
    m_hash.addData(file->body);
    m_size = file->body.size();
    m_sha256 = request.bodyTruncated ? QByteArray() : m_hash.result().toHex();
    return FakeHttpResponse::json(200, jsonText({{"success", true}, {"data", links}}));
}

FakeHttpResponse FakeImageHost::imgur(const FakeHttpRequest& request) {
    std::unique_lock lock(m_mutex);
    const QString access = m_accessToken, refresh = m_refreshToken, user = m_username;
    lock.unlock();
    if (request.method == "GET" && request.path == "/oauth2/authorize") {
        const QString state = request.queryValue(QStringLiteral("state")).value_or(QString());
        const bool ok =
            expect(request.queryValue(QStringLiteral("response_type")) == QStringLiteral("token"),
                   QStringLiteral("Imgur: response_type is not token")) &&
            expect(request.queryValue(QStringLiteral("client_id")) == m_key,
                   QStringLiteral("Imgur: unknown client_id")) &&
            expect(!state.isEmpty(), QStringLiteral("Imgur: no state"));
        if (!ok)
            return FakeHttpResponse::text(400, "bad authorize request");
        QUrlQuery fragment;
        fragment.setQueryItems({{"access_token", access},
                                {"expires_in", "315360000"},
                                {"token_type", "bearer"},
                                {"refresh_token", refresh},
                                {"account_username", user},
                                {"account_id", "42"},
                                {"state", state}});
        return FakeHttpResponse::redirect(302, "skyvessel-imgur://callback#" +
                                                   fragment.toString(QUrl::FullyEncoded).toUtf8());
    }
    if (request.method == "POST" && request.path == "/oauth2/token") {
        const QUrlQuery body(QString::fromUtf8(request.body));
        if (body.queryItemValue("grant_type") != QLatin1String("refresh_token") ||
            body.queryItemValue("refresh_token") != refresh ||
            body.queryItemValue("client_id") != m_key)
            return FakeHttpResponse::json(
                400, R"({"data":{"error":"Invalid refresh token"},"success":false,"status":400})");
        lock.lock();
        m_accessToken = access + QStringLiteral("-renewed");
        m_refreshToken = refresh + QStringLiteral("-renewed");
        const QJsonObject answer{{"access_token", m_accessToken},
                                 {"refresh_token", m_refreshToken},
                                 {"expires_in", 315360000},
                                 {"token_type", "bearer"},
                                 {"account_username", m_username}};
        lock.unlock();
        return FakeHttpResponse::json(200, jsonText(answer));
    }
    const bool authorized =
        request.header("Authorization").value_or(QByteArray()) == "Bearer " + access.toUtf8();
    if (request.method == "POST" && request.path == "/3/image") {
        auto parts = form(request);
        if (auto injected = takeInjected())
            return *injected;
        if (!authorized)
            return FakeHttpResponse::json(
                403,
                R"({"data":{"error":"The access token was not found."},"success":false,"status":403})");
        if (!parts ||
            !expect(part(*parts, "image") != nullptr, QStringLiteral("Imgur: no image part")))
            return FakeHttpResponse::json(400, R"({"success":false,"status":400})");
        const QString id = QStringLiteral("im%1").arg(++m_uploads);
        {
            std::lock_guard lock(m_mutex);
            m_live << "dh-" + id;
        }
        return FakeHttpResponse::json(
            200,
            jsonText({{"data",
                       QJsonObject{{"id", id},
                                   {"deletehash", "dh-" + id},
                                   {"title", QString::fromUtf8(field(*parts, "title"))},
                                   {"link", QStringLiteral("https://i.imgur.com/%1.png").arg(id)}}},
                      {"success", true},
                      {"status", 200}}));
    }
    if (request.method == "DELETE" && request.path.startsWith("/3/image/")) {
        if (!authorized)
            return FakeHttpResponse::json(403, R"({"success":false,"status":403})");
        return deletion(
            QUrl::fromPercentEncoding(request.path.mid(9)),
            R"({"data":true,"success":true,"status":200})",
            R"({"data":{"error":"Unable to find an image with the id"},"success":false,"status":404})");
    }
    return FakeHttpResponse::json(404, R"({"success":false,"status":404})");
}

} // namespace sv::test
