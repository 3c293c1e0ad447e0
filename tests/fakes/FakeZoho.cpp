#include "fakes/FakeZoho.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
FakeHttpResponse unauthorized() {
    return FakeHttpResponse::json(401,
                                  R"({"errors":[{"id":"F6016","title":"Invalid OAuth token"}]})");
}
} // namespace

FakeZoho::FakeZoho(FakeHttpServer& server, QString clientId, QString clientSecret)
    : m_server(server)
    , m_clientId(std::move(clientId))
    , m_clientSecret(std::move(clientSecret)) {
    m_server.route("GET", "/oauth/v2/auth", [this](const FakeHttpRequest& r) { return auth(r); });
    m_server.route("POST", "/oauth/v2/token",
                   [this](const FakeHttpRequest& r) { return token(r); });
    m_server.route("*", "/workdrive/api/v1/*", [this](const FakeHttpRequest& r) { return api(r); });
    m_server.route("POST", "/workdrive-api/v1/stream/upload",
                   [this](const FakeHttpRequest& r) { return upload(r); });
}

void FakeZoho::setRefreshToken(const QString& token) {
    std::lock_guard lock(m_mutex);
    m_refresh = token;
}
void FakeZoho::setFolderExists(bool exists) {
    std::lock_guard lock(m_mutex);
    m_folder = exists;
}
QString FakeZoho::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_access;
}
QString FakeZoho::permalinkFor(const QString& resourceId) const {
    return QStringLiteral("https://workdrive.zoho.com/file/") + resourceId;
}
FakeHeaders FakeZoho::lastUploadHeaders() const {
    std::lock_guard lock(m_mutex);
    return m_uploadHeaders;
}
int FakeZoho::foldersMade() const {
    std::lock_guard lock(m_mutex);
    return m_foldersMade;
}

FakeHttpResponse FakeZoho::auth(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("auth")))
        return *injected;
    const bool ok = expect(r.queryValue("client_id") == m_clientId, "authorize: client_id") &&
                    expect(r.queryValue("response_type") == QStringLiteral("code") &&
                               r.queryValue("access_type") == QStringLiteral("offline"),
                           "authorize: response and access type") &&
                    expect(r.queryValue("redirect_uri") == QStringLiteral("skyvessel5:///zoho"),
                           "authorize: redirect_uri") &&
                    expect(r.queryValue("scope").value_or("").contains("WorkDrive.files.ALL"),
                           "authorize: scope") &&
                    expect(!r.queryValue("state").value_or("").isEmpty(), "authorize: no state");
    if (!ok)
        return refused(QStringLiteral("bad authorization request"));
    QUrlQuery redirect;
    redirect.addQueryItem("code", m_code);
    redirect.addQueryItem("location", "us");
    redirect.addQueryItem("accounts-server",
                          QString::fromLatin1(QUrl::toPercentEncoding(m_server.baseUrl())));
    redirect.addQueryItem("state",
                          QString::fromLatin1(QUrl::toPercentEncoding(*r.queryValue("state"))));
    return FakeHttpResponse::redirect(302, "skyvessel5:///zoho?" +
                                               redirect.toString(QUrl::FullyEncoded).toLatin1());
}

FakeHttpResponse FakeZoho::token(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("token")))
        return *injected;
    const QUrlQuery form(QString::fromUtf8(r.body));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const bool ok =
        expect(r.query.isEmpty(), "token request with a query: " + QString::fromLatin1(r.query)) &&
        expect(r.header("Content-Type") == QByteArray("application/x-www-form-urlencoded"),
               "token request without a form body") &&
        expect(field("client_id") == m_clientId && field("client_secret") == m_clientSecret,
               "token request: client credentials");
    if (!ok)
        return refused(QStringLiteral("bad token request"));
    std::lock_guard lock(m_mutex);
    const QString grant = field("grant_type");
    if (grant == QLatin1String("authorization_code")) {
        if (field("code") != m_code || field("redirect_uri") != QLatin1String("skyvessel5:///zoho"))
            return FakeHttpResponse::json(200, R"({"error":"invalid_code"})");
        m_access = QStringLiteral("zoho-access-1");
        m_generation = 1;
        return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                     {"refresh_token", m_refresh},
                                                     {"api_domain", m_server.baseUrl()},
                                                     {"token_type", "Bearer"},
                                                     {"expires_in", 3600}}));
    }
    if (grant != QLatin1String("refresh_token") || field("refresh_token") != m_refresh)
        return FakeHttpResponse::json(400, R"({"error":"invalid_client"})");
    m_access = QStringLiteral("zoho-access-%1").arg(++m_generation);
    return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                 {"refresh_token", "a-new-one-to-ignore"},
                                                 {"api_domain", m_server.baseUrl()},
                                                 {"expires_in", 3600}}));
}

FakeHttpResponse FakeZoho::api(const FakeHttpRequest& r) {
    const QByteArray p = r.path.mid(QByteArray("/workdrive/api/v1").size());
    QString step;
    if (r.method == "GET" && p == "/users/me")
        step = "me";
    else if (r.method == "GET" && p.startsWith("/teams/") && p.endsWith("/currentuser"))
        step = "team";
    else if (r.method == "GET" && p.endsWith("/privatespace"))
        step = "privatespace";
    else if (r.method == "GET" && p.startsWith("/files/") && p.endsWith("/files"))
        step = "list";
    else if (r.method == "POST" && p == "/files")
        step = "create";
    else if (r.method == "POST" && p == "/permissions")
        step = "share";
    else if (r.method == "PATCH" && p.startsWith("/files/"))
        step = "trash";
    else
        return FakeHttpResponse::json(404, "{}");
    if (auto injected = begin(step))
        return *injected;
    if (r.header("Authorization") != "Bearer " + accessToken().toUtf8())
        return unauthorized();
    expect(r.header("Accept") == QByteArray("application/vnd.api+json"), step + ": Accept");
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    std::lock_guard lock(m_mutex);
    if (step == "me")
        return FakeHttpResponse::json(
            200, R"({"data":{"id":"u1","attributes":{"preferred_team_id":"team1"}}})");
    if (step == "team")
        return p == "/teams/team1/currentuser"
                   ? FakeHttpResponse::json(200, R"({"data":{"id":"member1"}})")
                   : FakeHttpResponse::json(404, "{}");
    if (step == "privatespace")
        return p == "/users/member1/privatespace"
                   ? FakeHttpResponse::json(200,
                                            R"({"data":[{"id":"space1","type":"privatespace"}]})")
                   : FakeHttpResponse::json(404, "{}");
    if (step == "list") {
        QJsonArray data{
            QJsonObject{{"id", "other"},
                        {"attributes",
                         QJsonObject{{"type", "folder"}, {"display_attr_name", "skyvessel"}}}},
            QJsonObject{{"id", "no-attributes"}}};
        if (m_folder)
            data.append(
                QJsonObject{{"id", "folder1"},
                            {"attributes",
                             QJsonObject{{"type", "folder"}, {"display_attr_name", "Skyvessel"}}}});
        return FakeHttpResponse::json(200, jsonText({{"data", data}}));
    }
    if (step == "create") {
        const QJsonObject a = body.value("data").toObject().value("attributes").toObject();
        if (body.value("data").toObject().value("type") != "files" ||
            a.value("name") != "Skyvessel" || a.value("parent_id") != "space1")
            return refused(QStringLiteral("bad folder creation"));
        m_folder = true;
        ++m_foldersMade;
        return FakeHttpResponse::json(201, R"({"data":{"id":"folder1","type":"files"}})");
    }
    if (step == "share") {
        const QJsonObject a = body.value("data").toObject().value("attributes").toObject();
        if (body.value("data").toObject().value("type") != "permissions" ||
            a.value("shared_type") != "everyone" || a.value("role_id") != "34" ||
            !a.value("resource_id").toString().startsWith("res-"))
            return refused(QStringLiteral("bad share request"));
        return FakeHttpResponse::json(
            201,
            jsonText(
                {{"data",
                  QJsonObject{{"attributes",
                               QJsonObject{{"permalink",
                                            permalinkFor(a.value("resource_id").toString())}}}}}}));
    }
    // trash
    if (body.value("data").toObject().value("attributes").toObject().value("status") != 51)
        return refused(QStringLiteral("bad trash request"));
    return FakeHttpResponse::json(200, R"({"data":{"attributes":{"status":51}}})");
}

FakeHttpResponse FakeZoho::upload(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("upload")))
        return *injected;
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const bool ok =
        expect(r.header("Authorization") == "Zoho-oauthtoken " + accessToken().toUtf8(),
               "upload: not the current token") &&
        expect(r.header("content-type") == QByteArray("application/octet-stream"),
               "upload: type") &&
        expect(!r.header("x-filename").value_or("").isEmpty(), "upload: no x-filename") &&
        expect(r.header("x-parent_id") == QByteArray("folder1"), "upload: x-parent_id") &&
        expect(uuid.match(QString::fromLatin1(r.header("upload-id").value_or(""))).hasMatch(),
               "upload: upload-id") &&
        expect(r.header("x-streammode") == QByteArray("1"), "upload: x-streammode");
    if (!ok)
        return refused(QStringLiteral("bad upload"));
    std::lock_guard lock(m_mutex);
    m_uploadHeaders = r.headers;
    const QString id = QStringLiteral("res-%1").arg(m_nextResource++);
    return FakeHttpResponse::json(
        200, jsonText({{"data", QJsonArray{QJsonObject{
                                    {"attributes", QJsonObject{{"resource_id", id},
                                                               {"parent_id", "folder1"}}}}}}}));
}

} // namespace sv::test
