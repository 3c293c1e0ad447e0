#include "fakes/FakeB2.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv::test {

namespace {

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FakeHttpResponse error(int status, const char* code, const char* message) {
    return FakeHttpResponse::json(
        status, json({{QStringLiteral("status"), status},
                      {QStringLiteral("code"), QString::fromLatin1(code)},
                      {QStringLiteral("message"), QString::fromLatin1(message)}}));
}

QJsonObject bodyOf(const FakeHttpRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

FakeB2::FakeB2(FakeHttpServer& server, QString accountId, QString applicationKey, QString bucketId,
               qint64 recommendedPartSize)
    : m_server(server)
    , m_accountId(std::move(accountId))
    , m_key(std::move(applicationKey))
    , m_bucketId(std::move(bucketId))
    , m_partSize(recommendedPartSize) {
    const struct {
        const char* method;
        const char* path;
        const char* call;
    } routes[] = {
        {"GET", "/b2api/v1/b2_authorize_account", "authorize"},
        {"POST", "/b2api/v1/b2_get_upload_url", "get_upload_url"},
        {"POST", "/b2api/v1/b2_start_large_file", "start_large_file"},
        {"POST", "/b2api/v1/b2_get_upload_part_url", "get_upload_part_url"},
        {"POST", "/b2api/v1/b2_finish_large_file", "finish_large_file"},
        {"POST", "/b2api/v1/b2_delete_file_version", "delete_file_version"},
        {"POST", "/upload/*", "upload_file"},
        {"POST", "/part/*", "upload_part"},
    };
    for (const auto& r : routes) {
        const QString call = QString::fromLatin1(r.call);
        m_server.route(r.method, r.path, [this, call](const FakeHttpRequest& request) {
            return handle(call, request);
        });
    }
}

QStringList FakeB2::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

int FakeB2::count(const QString& call) const {
    std::lock_guard lock(m_mutex);
    return int(m_calls.count(call));
}

QStringList FakeB2::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

std::optional<FakeB2::StoredFile> FakeB2::file(const QString& fileName) const {
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(fileName);
    if (it == m_files.end())
        return std::nullopt;
    return *it;
}

void FakeB2::answerNext(const QString& call, FakeHttpResponse response) {
    std::lock_guard lock(m_mutex);
    m_next.insert(call, std::move(response));
}

void FakeB2::answerUploadsWithoutFileId(int times, int status) {
    std::lock_guard lock(m_mutex);
    m_withoutFileId = times;
    m_withoutFileIdStatus = status;
}

void FakeB2::stallParts(int times, int delayMs) {
    std::lock_guard lock(m_mutex);
    m_stalledParts = times;
    m_stallMs = delayMs;
}

void FakeB2::problem(const QString& text) {
    m_problems << text;
}

bool FakeB2::expectToken(const FakeHttpRequest& request, const QStringList& tokens,
                         const char* what) {
    const QString given = QString::fromUtf8(request.header("Authorization").value_or(QByteArray()));
    if (tokens.contains(given))
        return true;
    problem(QStringLiteral("%1: Authorization is not the %2")
                .arg(QString::fromLatin1(request.path), QLatin1String(what)));
    return false;
}

FakeHttpResponse FakeB2::handle(const QString& call, const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    m_calls << call;
    if (auto it = m_next.find(call); it != m_next.end()) {
        FakeHttpResponse response = *it;
        m_next.erase(it);
        return response;
    }
    if (call == QLatin1String("authorize"))
        return authorize(request);
    if (call == QLatin1String("get_upload_url"))
        return getUploadUrl(request);
    if (call == QLatin1String("upload_file"))
        return uploadFile(request);
    if (call == QLatin1String("start_large_file"))
        return startLargeFile(request);
    if (call == QLatin1String("get_upload_part_url"))
        return getUploadPartUrl(request);
    if (call == QLatin1String("upload_part"))
        return uploadPart(request);
    if (call == QLatin1String("finish_large_file"))
        return finishLargeFile(request);
    return deleteFileVersion(request);
}

FakeHttpResponse FakeB2::authorize(const FakeHttpRequest& request) {
    const QByteArray expected =
        "Basic " + QStringLiteral("%1:%2").arg(m_accountId, m_key).toUtf8().toBase64();
    if (request.header("Authorization").value_or(QByteArray()) != expected)
        return error(401, "bad_auth_token", "Invalid accountId or applicationKeyId");
    return FakeHttpResponse::json(
        200, json({{QStringLiteral("accountId"), m_accountId},
                   {QStringLiteral("apiUrl"), apiUrl()},
                   {QStringLiteral("authorizationToken"), QStringLiteral("account-token")},
                   {QStringLiteral("downloadUrl"), downloadUrl()},
                   {QStringLiteral("recommendedPartSize"), double(m_partSize)},
                   {QStringLiteral("absoluteMinimumPartSize"), 5}}));
}

FakeHttpResponse FakeB2::getUploadUrl(const FakeHttpRequest& request) {
    if (!expectToken(request, {QStringLiteral("account-token")}, "account token"))
        return error(401, "bad_auth_token", "Invalid authorization token");
    if (bodyOf(request).value(QStringLiteral("bucketId")).toString() != m_bucketId)
        return error(400, "bad_request", "Invalid bucketId");
    const QString token = QStringLiteral("upload-token-%1").arg(++m_serial);
    m_uploadTokens << token;
    return FakeHttpResponse::json(200,
                                  json({{QStringLiteral("bucketId"), m_bucketId},
                                        {QStringLiteral("uploadUrl"),
                                         m_server.url(QStringLiteral("/upload/%1").arg(m_serial))},
                                        {QStringLiteral("authorizationToken"), token}}));
}

FakeHttpResponse FakeB2::uploadFile(const FakeHttpRequest& request) {
    if (!expectToken(request, m_uploadTokens, "upload token"))
        return error(401, "bad_auth_token", "Invalid upload token");
    const QString name =
        QUrl::fromPercentEncoding(request.header("X-Bz-File-Name").value_or(QByteArray()));
    if (name.isEmpty())
        problem(QStringLiteral("upload without X-Bz-File-Name"));
    if (request.header("Content-Length").value_or(QByteArray()).toLongLong() != request.bodySize)
        problem(QStringLiteral("upload of %1: Content-Length is not the body's length").arg(name));
    if (QString::fromLatin1(request.header("X-Bz-Content-Sha1").value_or(QByteArray())) !=
        sha1(request.body))
        problem(
            QStringLiteral("upload of %1: X-Bz-Content-Sha1 is not the body's digest").arg(name));
    if (!request.header("Content-Type"))
        problem(QStringLiteral("upload of %1 without Content-Type").arg(name));
    if (m_withoutFileId > 0) {
        --m_withoutFileId;
        return error(m_withoutFileIdStatus, "expired_auth_token",
                     "Authorization token has expired");
    }
    StoredFile f{QStringLiteral("file-%1").arg(++m_serial), name,
                 QString::fromUtf8(request.header("Content-Type").value_or(QByteArray())),
                 request.body};
    m_files.insert(name, f);
    return FakeHttpResponse::json(
        200, json({{QStringLiteral("fileId"), f.fileId},
                   {QStringLiteral("fileName"), f.fileName},
                   {QStringLiteral("contentLength"), double(f.bytes.size())}}));
}

FakeHttpResponse FakeB2::startLargeFile(const FakeHttpRequest& request) {
    if (!expectToken(request, {QStringLiteral("account-token")}, "account token"))
        return error(401, "bad_auth_token", "Invalid authorization token");
    const QJsonObject body = bodyOf(request);
    if (body.value(QStringLiteral("bucketId")).toString() != m_bucketId)
        return error(400, "bad_request", "Invalid bucketId");
    Large large;
    large.fileName = body.value(QStringLiteral("fileName")).toString();
    large.contentType = body.value(QStringLiteral("contentType")).toString();
    if (large.fileName.isEmpty() || large.contentType.isEmpty())
        problem(QStringLiteral("b2_start_large_file without fileName or contentType"));
    const QString id = QStringLiteral("large-%1").arg(++m_serial);
    m_large.insert(id, large);
    return FakeHttpResponse::json(
        200, json({{QStringLiteral("fileId"), id}, {QStringLiteral("fileName"), large.fileName}}));
}

FakeHttpResponse FakeB2::getUploadPartUrl(const FakeHttpRequest& request) {
    if (!expectToken(request, {QStringLiteral("account-token")}, "account token"))
        return error(401, "bad_auth_token", "Invalid authorization token");
    const QString id = bodyOf(request).value(QStringLiteral("fileId")).toString();
    if (!m_large.contains(id))
        return error(400, "bad_request", "No such file ID");
    const QString token = QStringLiteral("part-token-%1").arg(++m_serial);
    m_large[id].token = token;
    m_partTokens << token;
    return FakeHttpResponse::json(
        200, json({{QStringLiteral("fileId"), id},
                   {QStringLiteral("uploadUrl"), m_server.url(QStringLiteral("/part/") + id)},
                   {QStringLiteral("authorizationToken"), token}}));
}

FakeHttpResponse FakeB2::uploadPart(const FakeHttpRequest& request) {
    const QString id = QString::fromLatin1(request.path.mid(int(qstrlen("/part/"))));
    if (!m_large.contains(id))
        return error(400, "bad_request", "No such file ID");
    Large& large = m_large[id];
    if (!expectToken(request, {large.token}, "part token"))
        return error(401, "bad_auth_token", "Invalid part token");
    if (m_stalledParts > 0) {
        --m_stalledParts;
        FakeHttpResponse stalled = FakeHttpResponse::json(200, "{}");
        stalled.delayMs = m_stallMs;
        return stalled;
    }
    const int number = request.header("X-Bz-Part-Number").value_or("0").toInt();
    if (number < 1 || number > 10000)
        problem(QStringLiteral("part number %1").arg(number));
    if (request.header("Content-Length").value_or(QByteArray()).toLongLong() != request.bodySize)
        problem(QStringLiteral("part %1: Content-Length is not the body's length").arg(number));
    const QString digest =
        QString::fromLatin1(request.header("X-Bz-Content-Sha1").value_or(QByteArray()));
    if (digest != sha1(request.body))
        problem(QStringLiteral("part %1: X-Bz-Content-Sha1 is not the body's digest").arg(number));
    large.parts.insert(number, request.body);
    large.digests.insert(number, digest);
    return FakeHttpResponse::json(200, json({{QStringLiteral("fileId"), id},
                                             {QStringLiteral("partNumber"), number},
                                             {QStringLiteral("contentSha1"), digest}}));
}

FakeHttpResponse FakeB2::finishLargeFile(const FakeHttpRequest& request) {
    if (!expectToken(request, {QStringLiteral("account-token")}, "account token"))
        return error(401, "bad_auth_token", "Invalid authorization token");
    const QJsonObject body = bodyOf(request);
    const QString id = body.value(QStringLiteral("fileId")).toString();
    if (!m_large.contains(id))
        return error(400, "bad_request", "No such file ID");
    const Large large = m_large.take(id);
    QStringList sent;
    for (const QJsonValue& v : body.value(QStringLiteral("partSha1Array")).toArray())
        sent << v.toString();
    if (sent != QStringList(large.digests.values()) || large.parts.firstKey() != 1 ||
        large.parts.lastKey() != large.parts.size())
        problem(QStringLiteral("b2_finish_large_file: the part digests do not match the parts"));
    StoredFile f{id, large.fileName, large.contentType, {}};
    for (const QByteArray& part : large.parts)
        f.bytes += part;
    m_files.insert(f.fileName, f);
    if (m_withoutFileId > 0) {
        --m_withoutFileId;
        return FakeHttpResponse::json(200, "{}");
    }
    return FakeHttpResponse::json(200, json({{QStringLiteral("fileId"), f.fileId},
                                             {QStringLiteral("fileName"), f.fileName}}));
}

FakeHttpResponse FakeB2::deleteFileVersion(const FakeHttpRequest& request) {
    if (!expectToken(request, {QStringLiteral("account-token")}, "account token"))
        return error(401, "bad_auth_token", "Invalid authorization token");
    const QJsonObject body = bodyOf(request);
    const QString name = body.value(QStringLiteral("fileName")).toString();
    auto it = m_files.find(name);
    if (it == m_files.end() || it->fileId != body.value(QStringLiteral("fileId")).toString())
        return error(400, "file_not_present", "File not present");
    const QString id = it->fileId;
    m_files.erase(it);
    return FakeHttpResponse::json(
        200, json({{QStringLiteral("fileId"), id}, {QStringLiteral("fileName"), name}}));
}

} // namespace sv::test
