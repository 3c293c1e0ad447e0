#include "fakes/FakePcloud.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv::test {

namespace {

FakeHttpResponse json(const QJsonObject& o) {
    return FakeHttpResponse::json(200, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

FakeHttpResponse pcloudError(int result, const QString& text) {
    return json({{"result", result}, {"error", text}});
}

} // namespace

FakePcloud::FakePcloud(FakeHttpServer& server, QString clientId)
    : m_server(server)
    , m_clientId(std::move(clientId)) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return answer(r); });
}

QString FakePcloud::hostname() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_server.port());
}

void FakePcloud::failNextUpload(QString error) {
    std::lock_guard lock(m_mutex);
    m_failNext = std::move(error);
}

void FakePcloud::answerWithFileIds(QList<qint64> ids) {
    std::lock_guard lock(m_mutex);
    m_fileIds = std::move(ids);
}

QStringList FakePcloud::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QStringList FakePcloud::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QList<FakeMultipartPart> FakePcloud::lastUpload() const {
    std::lock_guard lock(m_mutex);
    return m_lastUpload;
}

QStringList FakePcloud::deleted() const {
    std::lock_guard lock(m_mutex);
    return m_deleted;
}

bool FakePcloud::expect(bool condition, const QString& problem) {
    if (!condition) {
        std::lock_guard lock(m_mutex);
        m_problems << problem;
    }
    return condition;
}

FakeHttpResponse FakePcloud::answer(const FakeHttpRequest& request) {
    const QString method = QString::fromLatin1(request.path.mid(1));
    if (request.method == "GET" && request.path == "/oauth2/authorize") {
        const QString state = request.queryValue("state").value_or(QString());
        const bool ok =
            expect(request.queryValue("client_id") == m_clientId, "authorize: unknown client_id") &&
            expect(request.queryValue("response_type") == QStringLiteral("token"),
                   "authorize: response_type is not token") &&
            expect(request.queryValue("redirect_uri") == QStringLiteral("skyvessel-pcloud://"),
                   "authorize: wrong redirect_uri") &&
            expect(!state.isEmpty(), "authorize: no state");
        if (!ok)
            return FakeHttpResponse::text(400, "bad authorize request");
        return FakeHttpResponse::redirect(
            302, "skyvessel-pcloud://#access_token=" + QUrl::toPercentEncoding(token()) +
                     "&token_type=bearer&uid=77&locationid=1&hostname=" + hostname().toUtf8() +
                     "&state=" + QUrl::toPercentEncoding(state));
    }
    {
        std::lock_guard lock(m_mutex);
        m_calls << method;
    }
    if (!expect(request.header("Authorization") == "Bearer " + token().toUtf8(),
                method + ": wrong or no bearer token"))
        return pcloudError(1000, "Log in required.");
    if (request.method == "GET" && method == QLatin1String("userinfo"))
        return json({{"result", 0}, {"email", email()}, {"userid", 77}});
    if (request.method == "POST" && method == QLatin1String("uploadfile")) {
        const auto parts = parseMultipart(request);
        if (!expect(parts.has_value(), "uploadfile: no multipart form"))
            return pcloudError(2000, "Invalid form");
        QMap<QByteArray, const FakeMultipartPart*> byName;
        for (const FakeMultipartPart& p : *parts)
            byName.insert(p.name, &p);
        std::lock_guard lock(m_mutex);
        m_lastUpload = *parts;
        if (!byName.contains("filename") || byName.value("path")->body != "/" ||
            !byName.contains("image") || !byName.value("image")->filename) {
            m_problems << "uploadfile: the form lacks filename, path=/ or the image part";
            return pcloudError(2000, "Invalid form");
        }
        if (!m_failNext.isEmpty())
            return pcloudError(2008, std::exchange(m_failNext, QString()));
        QJsonArray ids;
        for (qint64 id : m_fileIds)
            ids.append(id);
        return json({{"result", 0}, {"fileids", ids}});
    }
    if (request.method == "GET" && method == QLatin1String("getfilepublink")) {
        const QString id = request.queryValue("fileid").value_or(QString());
        return json({{"result", 0},
                     {"code", "XZ" + id},
                     {"link", "https://u.pcloud.link/publink/show?code=XZ" + id}});
    }
    if (request.method == "GET" && method == QLatin1String("deletefile")) {
        const QString id = request.queryValue("fileid").value_or(QString());
        std::lock_guard lock(m_mutex);
        m_deleted << id;
        return json({{"result", 0}, {"metadata", QJsonObject{{"isdeleted", id != "404"}}}});
    }
    expect(false,
           "unexpected request " + QString::fromLatin1(request.method + " " + request.target));
    return FakeHttpResponse::text(404, "");
}

} // namespace sv::test
