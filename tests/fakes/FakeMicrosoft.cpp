#include "fakes/FakeMicrosoft.h"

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
    return FakeHttpResponse::json(
        401, R"({"error":{"code":"InvalidAuthenticationToken","message":"expired"}})");
}
const QByteArray kUploadPath = "/upload/session-1";
} // namespace

FakeMicrosoft::FakeMicrosoft(FakeHttpServer& server, QString clientId, QString clientSecret)
    : m_server(server)
    , m_clientId(std::move(clientId))
    , m_clientSecret(std::move(clientSecret)) {
    m_server.route("GET", "/common/oauth2/v2.0/authorize",
                   [this](const FakeHttpRequest& r) { return authorize(r); });
    m_server.route("POST", "/common/oauth2/v2.0/token",
                   [this](const FakeHttpRequest& r) { return token(r); });
    m_server.route("GET", "/v1.0/me", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("me")))
            return *injected;
        std::lock_guard lock(m_mutex);
        if (r.header("Authorization") != "Bearer " + m_access.toUtf8())
            return unauthorized();
        return FakeHttpResponse::json(200, jsonText({{"userPrincipalName", m_principal}}));
    });
    m_server.route("GET", "/v1.0/me/drive", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("drive")))
            return *injected;
        return authorized(r)
                   ? FakeHttpResponse::json(200, R"({"id":"drive b!7","driveType":"personal"})")
                   : unauthorized();
    });
    m_server.route("POST", "/v1.0/drives/*",
                   [this](const FakeHttpRequest& r) { return session(r); });
    m_server.route("PUT", "/v1.0/drives/*",
                   [this](const FakeHttpRequest& r) { return content(r); });
    m_server.route("PUT", kUploadPath, [this](const FakeHttpRequest& r) { return part(r); });
    m_server.route("POST", "/v1.0/me/drive/items/*",
                   [this](const FakeHttpRequest& r) { return link(r); });
    m_server.route("DELETE", "/v1.0/me/drive/items/*",
                   [this](const FakeHttpRequest& r) { return remove(r); });
}

void FakeMicrosoft::setTokens(const QString& accessToken, const QString& refreshToken) {
    std::lock_guard lock(m_mutex);
    m_access = accessToken;
    m_refresh = refreshToken;
    m_issued = {accessToken};
}
QString FakeMicrosoft::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_access;
}
QString FakeMicrosoft::refreshToken() const {
    std::lock_guard lock(m_mutex);
    return m_refresh;
}
void FakeMicrosoft::setPrincipalName(const QString& name) {
    std::lock_guard lock(m_mutex);
    m_principal = name;
}
QString FakeMicrosoft::authorizeState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}
QString FakeMicrosoft::codeChallenge() const {
    std::lock_guard lock(m_mutex);
    return m_challenge;
}
QString FakeMicrosoft::codeChallengeMethod() const {
    std::lock_guard lock(m_mutex);
    return m_challengeMethod;
}
QString FakeMicrosoft::codeVerifier() const {
    std::lock_guard lock(m_mutex);
    return m_verifier;
}
QString FakeMicrosoft::linkFor(const QString& itemId) const {
    return QStringLiteral("https://1drv.ms/u/s!anonymous-") + itemId;
}
QList<FakeMicrosoft::Part> FakeMicrosoft::parts() const {
    std::lock_guard lock(m_mutex);
    return m_parts;
}
QHash<QString, QByteArray> FakeMicrosoft::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}
QString FakeMicrosoft::sessionName() const {
    std::lock_guard lock(m_mutex);
    return m_sessionName;
}
QByteArray FakeMicrosoft::sessionBody() const {
    std::lock_guard lock(m_mutex);
    return m_sessionBody;
}
QStringList FakeMicrosoft::deleted() const {
    std::lock_guard lock(m_mutex);
    return m_deleted;
}

bool FakeMicrosoft::authorized(const FakeHttpRequest& r) const {
    std::lock_guard lock(m_mutex);
    const QByteArray sent = r.header("Authorization").value_or(QByteArray());
    return sent.startsWith("Bearer ") && m_issued.contains(QString::fromUtf8(sent.mid(7)));
}

FakeHttpResponse FakeMicrosoft::authorize(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("authorize")))
        return *injected;
    const QString redirect = r.queryValue(QStringLiteral("redirect_uri")).value_or(QString());
    const QString state = r.queryValue(QStringLiteral("state")).value_or(QString());
    if (!expect(r.queryValue(QStringLiteral("client_id")) == m_clientId, "authorize client_id") ||
        !expect(r.queryValue(QStringLiteral("response_type")) == QStringLiteral("code"),
                "authorize response_type") ||
        !expect(!redirect.isEmpty(), "authorize without redirect_uri"))
        return refused(QStringLiteral("bad authorize"));
    std::lock_guard lock(m_mutex);
    m_state = state;
    m_challenge = r.queryValue(QStringLiteral("code_challenge")).value_or(QString());
    m_challengeMethod = r.queryValue(QStringLiteral("code_challenge_method")).value_or(QString());
    m_code = QStringLiteral("ms-code+%1&/=").arg(m_generation + 1);
    // Written as text: QUrl would fold the empty authority of "scheme:///path".
    const QByteArray location = redirect.toUtf8() + (redirect.contains('?') ? '&' : '?') +
                                "code=" + QUrl::toPercentEncoding(m_code) +
                                "&state=" + QUrl::toPercentEncoding(state);
    return FakeHttpResponse::redirect(302, location);
}

FakeHttpResponse FakeMicrosoft::token(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("token")))
        return *injected;
    const QUrlQuery form(QString::fromUtf8(r.body));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const bool ok =
        expect(r.header("Content-Type") == QByteArray("application/x-www-form-urlencoded"),
               "token request without a form type") &&
        expect(field("client_id") == m_clientId, "wrong client_id") &&
        expect(field("client_secret") == m_clientSecret &&
                   form.hasQueryItem(QStringLiteral("client_secret")) == !m_clientSecret.isEmpty(),
               "client_secret: " + field("client_secret")) &&
        expect(field("scope") == QStringLiteral("files.readwrite User.Read offline_access"),
               "scope: " + field("scope"));
    if (!ok)
        return refused(QStringLiteral("bad token request"));
    std::lock_guard lock(m_mutex);
    const QString grant = field("grant_type");
    bool accepted = grant == "refresh_token" && field("refresh_token") == m_refresh;
    if (grant == "authorization_code" && !m_code.isEmpty() && field("code") == m_code) {
        m_verifier = field("code_verifier");
        const QByteArray challenge =
            QCryptographicHash::hash(m_verifier.toUtf8(), QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        accepted = m_challenge.isEmpty() || challenge == m_challenge.toLatin1();
        if (accepted)
            m_code.clear(); // a code is good once
    }
    if (!accepted)
        return FakeHttpResponse::json(
            400,
            R"({"error":"invalid_grant","error_description":"AADSTS70000: grant is invalid"})");
    ++m_generation;
    m_access = QStringLiteral("ms-access-%1").arg(m_generation);
    m_refresh = QStringLiteral("ms-refresh-%1").arg(m_generation);
    m_issued.insert(m_access);
    return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                 {"refresh_token", m_refresh},
                                                 {"expires_in", 3600},
                                                 {"token_type", "Bearer"}}));
}

FakeHttpResponse FakeMicrosoft::session(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("session")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    static const QRegularExpression pattern(
        QStringLiteral("^/v1\\.0/drives/([^/]+)/root:/Skyvessel/([^/]+):/createUploadSession$"));
    const auto m = pattern.match(QString::fromLatin1(r.path));
    const QJsonObject item = QJsonDocument::fromJson(r.body).object().value("item").toObject();
    const bool ok =
        expect(m.hasMatch(), "session path: " + QString::fromLatin1(r.path)) &&
        expect(QUrl::fromPercentEncoding(m.captured(1).toLatin1()) == "drive b!7",
               "session drive: " + m.captured(1)) &&
        expect(item.value("@microsoft.graph.conflictBehavior") == "rename", "conflict behaviour");
    if (!ok)
        return refused(QStringLiteral("bad session"));
    std::lock_guard lock(m_mutex);
    m_sessionName = QUrl::fromPercentEncoding(m.captured(2).toLatin1());
    m_sessionBody = r.body;
    m_sessionSize = -1;
    m_received = 0;
    m_whole = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    return FakeHttpResponse::json(
        200, jsonText({{"uploadUrl", m_server.urlAsAsked(r, QString::fromLatin1(kUploadPath) +
                                                                QStringLiteral("?tempauth=capability"))},
                       {"expirationDateTime", "2030-01-01T00:00:00Z"}}));
}

// The simple upload Graph takes for small files; OneDrive's client sends only empty ones here.
FakeHttpResponse FakeMicrosoft::content(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("content")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    static const QRegularExpression pattern(
        QStringLiteral("^/v1\\.0/drives/([^/]+)/root:/Skyvessel/([^/]+):/content$"));
    const auto m = pattern.match(QString::fromLatin1(r.path));
    const bool ok =
        expect(m.hasMatch(), "content path: " + QString::fromLatin1(r.path)) &&
        expect(QUrl::fromPercentEncoding(m.captured(1).toLatin1()) == "drive b!7",
               "content drive: " + m.captured(1)) &&
        expect(r.queryValue("@microsoft.graph.conflictBehavior") == QStringLiteral("rename"),
               "content conflict behaviour") &&
        expect(r.header("Content-Length") == "0" && r.bodySize == 0,
               "a simple upload of more than nothing");
    if (!ok)
        return refused(QStringLiteral("bad content upload"));
    std::lock_guard lock(m_mutex);
    m_sessionName = QUrl::fromPercentEncoding(m.captured(2).toLatin1());
    const QString id = QStringLiteral("ITEM%1").arg(m_nextItem++);
    m_files.insert(id, QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex());
    return FakeHttpResponse::json(
        201, jsonText({{"id", id},
                       {"name", m_sessionName},
                       {"size", 0},
                       {"webUrl", QStringLiteral("https://onedrive.example/private/") + id}}));
}

FakeHttpResponse FakeMicrosoft::part(const FakeHttpRequest& r) {
    Part p;
    p.range = r.header("Content-Range").value_or(QByteArray());
    p.connection = r.connection;
    p.authorization = r.header("Authorization").has_value();
    p.length = r.bodySize;
    {
        std::lock_guard lock(m_mutex);
        m_parts.append(p);
    }
    if (auto injected = begin(QStringLiteral("part")))
        return *injected;
    static const QRegularExpression pattern(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const auto m = pattern.match(QString::fromLatin1(p.range));
    std::lock_guard lock(m_mutex);
    const qint64 first = m.captured(1).toLongLong();
    const qint64 last = m.captured(2).toLongLong();
    const qint64 total = m.captured(3).toLongLong();
    const bool ok =
        expect(m.hasMatch(), "part range: " + QString::fromLatin1(p.range)) &&
        expect(!p.authorization, "a part carries Authorization") &&
        expect(m_whole != nullptr, "a part without a session") &&
        expect(first == m_received,
               QStringLiteral("part starts at %1, expected %2").arg(first).arg(m_received)) &&
        expect(m_sessionSize < 0 || total == m_sessionSize, "the total changed") &&
        expect(last - first + 1 == r.bodySize &&
                   r.header("Content-Length") == QByteArray::number(r.bodySize),
               "part length") &&
        expect(!r.bodyTruncated, "a part above the fake's memory limit");
    if (!ok)
        return FakeHttpResponse::json(400, R"({"error":{"code":"invalidRange"}})");
    m_sessionSize = total;
    m_whole->addData(r.body);
    m_received = last + 1;
    if (m_received < total)
        return FakeHttpResponse::json(
            202,
            jsonText({{"nextExpectedRanges", QJsonArray{QStringLiteral("%1-").arg(m_received)}}}));
    const QString id = QStringLiteral("ITEM%1").arg(m_nextItem++);
    m_files.insert(id, m_whole->result().toHex());
    m_whole.reset();
    return FakeHttpResponse::json(
        201, jsonText({{"id", id},
                       {"name", m_sessionName},
                       {"size", double(total)},
                       {"webUrl", QStringLiteral("https://onedrive.example/private/") + id}}));
}

FakeHttpResponse FakeMicrosoft::link(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("link")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    static const QRegularExpression pattern(
        QStringLiteral("^/v1\\.0/me/drive/items/([^/]+)/createLink$"));
    const auto m = pattern.match(QString::fromLatin1(r.path));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    std::lock_guard lock(m_mutex);
    if (!expect(m.hasMatch() && m_files.contains(m.captured(1)),
                "link for an unknown item: " + QString::fromLatin1(r.path)) ||
        !expect(body == QJsonObject{{"type", "view"}, {"scope", "anonymous"}},
                "link body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad link"));
    return FakeHttpResponse::json(
        201, jsonText({{"id", "perm-1"},
                       {"link", QJsonObject{{"type", "view"},
                                            {"scope", "anonymous"},
                                            {"webUrl", linkFor(m.captured(1))}}}}));
}

FakeHttpResponse FakeMicrosoft::remove(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("delete")))
        return *injected;
    if (!authorized(r))
        return unauthorized();
    const QString id = QString::fromLatin1(r.path.mid(QByteArray("/v1.0/me/drive/items/").size()));
    std::lock_guard lock(m_mutex);
    if (!m_files.remove(id))
        return FakeHttpResponse::json(404, R"({"error":{"code":"itemNotFound"}})");
    m_deleted << id;
    return FakeHttpResponse::text(204, {});
}

} // namespace sv::test
