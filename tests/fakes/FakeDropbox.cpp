#include "fakes/FakeDropbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace sv::test {

namespace {

QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Dropbox's route errors: 409 with a summary and the tagged error.
FakeHttpResponse routeError(const QString& summary, const QJsonObject& error) {
    return FakeHttpResponse::json(409, jsonText({{"error_summary", summary}, {"error", error}}));
}

FakeHttpResponse badArgument(const QString& route, const QString& why) {
    return FakeHttpResponse::text(
        400, QStringLiteral("Error in call to API function \"%1\": %2").arg(route, why).toUtf8());
}

bool isPrintableAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7f; });
}

QString nameOf(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

FakeDropbox::FakeDropbox(FakeHttpServer& server, QString appKey, QString accountId)
    : m_server(server)
    , m_appKey(std::move(appKey))
    , m_accountId(std::move(accountId)) {
    // Pieces of 5,000,000 bytes are kept whole.
    m_server.setBodyMemoryLimit(6 * 1024 * 1024);
    m_server.route("POST", "/oauth2/token", [this](const FakeHttpRequest& r) { return token(r); });
    m_server.route("POST", "/2/users/get_current_account", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("account")))
            return *injected;
        if (auto refusal = unauthorized(r))
            return *refusal;
        expect(r.body == "null" || r.body.isEmpty(),
               "account argument: " + QString::fromUtf8(r.body));
        return FakeHttpResponse::json(
            200, jsonText({{"account_id", m_accountId},
                           {"email", "me@example.com"},
                           {"name", QJsonObject{{"display_name", "Test Person"}}}}));
    });
    for (const char* step : {"start", "append", "finish"}) {
        const QByteArray route = step == QByteArray("append")
                                     ? QByteArray("/2/files/upload_session/append_v2")
                                     : QByteArray("/2/files/upload_session/") + step;
        m_server.route("POST", route, [this, step](const FakeHttpRequest& r) {
            return sessionStep(QString::fromLatin1(step), r);
        });
    }
    m_server.route("POST", "/2/sharing/create_shared_link_with_settings",
                   [this](const FakeHttpRequest& r) { return link(r); });
    m_server.route("POST", "/2/sharing/list_shared_links",
                   [this](const FakeHttpRequest& r) { return list(r); });
    m_server.route("POST", "/2/files/delete_v2",
                   [this](const FakeHttpRequest& r) { return remove(r); });
}

void FakeDropbox::setTokens(const QString& accessToken, const QString& refreshToken) {
    std::lock_guard lock(m_mutex);
    m_access = accessToken;
    m_refresh = refreshToken;
}
QString FakeDropbox::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_access;
}
QString FakeDropbox::refreshToken() const {
    std::lock_guard lock(m_mutex);
    return m_refresh;
}
void FakeDropbox::setAuthorizationCode(const QString& code, const QString& codeChallenge) {
    std::lock_guard lock(m_mutex);
    m_code = code;
    m_challenge = codeChallenge;
}
void FakeDropbox::expireAccessToken() {
    std::lock_guard lock(m_mutex);
    m_expired.insert(m_access);
}
void FakeDropbox::addExistingLink(const QString& path, const QString& url) {
    std::lock_guard lock(m_mutex);
    m_links.insert(path, url);
}
void FakeDropbox::setPieceObserver(std::function<void(const QString&)> observer) {
    std::lock_guard lock(m_mutex);
    m_pieceObserver = std::move(observer);
}
void FakeDropbox::setKeepContent(bool keep) {
    std::lock_guard lock(m_mutex);
    m_keepContent = keep;
}
QStringList FakeDropbox::pieces() const {
    std::lock_guard lock(m_mutex);
    return m_pieces;
}
QHash<QString, FakeDropbox::StoredFile> FakeDropbox::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}
QList<QByteArray> FakeDropbox::apiArgs() const {
    std::lock_guard lock(m_mutex);
    return m_apiArgs;
}
int FakeDropbox::refreshes() const {
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}
QString FakeDropbox::linkFor(const QString& path) const {
    std::lock_guard lock(m_mutex);
    return m_links.value(path);
}

std::optional<FakeHttpResponse> FakeDropbox::unauthorized(const FakeHttpRequest& r) const {
    std::lock_guard lock(m_mutex);
    const QByteArray given = r.header("Authorization").value_or(QByteArray());
    if (given == "Bearer " + m_access.toUtf8() && !m_expired.contains(m_access))
        return std::nullopt;
    for (const QString& expired : m_expired)
        if (given == "Bearer " + expired.toUtf8())
            return FakeHttpResponse::json(
                401,
                R"({"error_summary":"expired_access_token/..","error":{".tag":"expired_access_token"}})");
    return FakeHttpResponse::json(
        401,
        R"({"error_summary":"invalid_access_token/..","error":{".tag":"invalid_access_token"}})");
}

FakeHttpResponse FakeDropbox::token(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("token")))
        return *injected;
    const QUrlQuery form(QString::fromUtf8(r.body));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const bool ok =
        expect(r.header("Content-Type") == QByteArray("application/x-www-form-urlencoded"),
               "token request without a form type") &&
        expect(r.query.isEmpty(), "values in the token address") &&
        expect(field("client_id") == m_appKey, "wrong app key: " + field("client_id")) &&
        expect(!form.hasQueryItem(QStringLiteral("client_secret")), "a client secret was sent");
    if (!ok)
        return refused(QStringLiteral("bad token request"));
    const auto invalid = [](const char* why) {
        return FakeHttpResponse::json(
            400, jsonText({{"error", "invalid_grant"}, {"error_description", why}}));
    };
    std::lock_guard lock(m_mutex);
    const QString grant = field("grant_type");
    ++m_generation;
    if (grant == QLatin1String("refresh_token")) {
        if (field("refresh_token") != m_refresh)
            return invalid("refresh token is malformed");
        ++m_refreshes;
        m_access = QStringLiteral("dbx-access-%1").arg(m_generation);
        return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                     {"token_type", "bearer"},
                                                     {"expires_in", 14400}}));
    }
    if (grant == QLatin1String("authorization_code")) {
        const QByteArray verifier = field("code_verifier").toLatin1();
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (m_code.isEmpty() || field("code") != m_code)
            return invalid("code doesn't exist or has expired");
        if (verifier.isEmpty() || challenge != m_challenge)
            return invalid("invalid code verifier");
        m_code.clear(); // a code is used once
        m_access = QStringLiteral("dbx-access-%1").arg(m_generation);
        m_refresh = QStringLiteral("dbx-refresh-%1").arg(m_generation);
        return FakeHttpResponse::json(200, jsonText({{"access_token", m_access},
                                                     {"token_type", "bearer"},
                                                     {"expires_in", 14400},
                                                     {"refresh_token", m_refresh},
                                                     {"scope", "files.content.write"},
                                                     {"uid", "12345"},
                                                     {"account_id", m_accountId}}));
    }
    return FakeHttpResponse::json(400, R"({"error":"unsupported_grant_type"})");
}

FakeHttpResponse FakeDropbox::sessionStep(const QString& step, const FakeHttpRequest& r) {
    qsizetype before = 0;
    {
        std::lock_guard lock(m_mutex);
        before = m_pieces.size();
    }
    FakeHttpResponse answer = sessionAnswer(step, r);
    QString piece;
    std::function<void(const QString&)> observer;
    {
        std::lock_guard lock(m_mutex);
        if (m_pieces.size() > before)
            piece = m_pieces.last();
        observer = m_pieceObserver;
    }
    if (observer && !piece.isEmpty())
        observer(piece);
    return answer;
}

FakeHttpResponse FakeDropbox::sessionAnswer(const QString& step, const FakeHttpRequest& r) {
    const QString route = step == QLatin1String("append")
                              ? QStringLiteral("files/upload_session/append_v2")
                              : QStringLiteral("files/upload_session/") + step;
    if (auto injected = begin(step))
        return *injected;
    if (auto refusal = unauthorized(r))
        return *refusal;
    const QByteArray arg = r.header("Dropbox-API-Arg").value_or(QByteArray());
    {
        std::lock_guard lock(m_mutex);
        m_apiArgs << arg;
    }
    if (!expect(isPrintableAscii(arg), "Dropbox-API-Arg is not printable ASCII: " +
                                           QString::fromLatin1(arg.toPercentEncoding())))
        return badArgument(route, QStringLiteral("Bad HTTP \"Dropbox-API-Arg\" header"));
    const QJsonDocument doc = QJsonDocument::fromJson(arg);
    if (!expect(doc.isObject(), "Dropbox-API-Arg is no JSON object: " + QString::fromLatin1(arg)))
        return badArgument(route, QStringLiteral("could not decode input as JSON"));
    if (!expect(r.header("Content-Type") == QByteArray("application/octet-stream"),
                "content request without the octet-stream type"))
        return badArgument(route, QStringLiteral("Bad HTTP \"Content-Type\" header"));
    const QJsonObject a = doc.object();
    bool keep = false;
    {
        std::lock_guard lock(m_mutex);
        keep = m_keepContent;
    }
    expect(!keep || !r.bodyTruncated, QStringLiteral("a piece larger than the fake keeps"));
    std::lock_guard lock(m_mutex);
    if (step == QLatin1String("start")) {
        const QString id = QStringLiteral("sess-%1").arg(m_nextSession++);
        Session s;
        s.received = r.bodySize;
        if (m_keepContent) {
            s.hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
            s.hash->addData(r.body);
        }
        m_sessions.insert(id, s);
        m_pieces << QStringLiteral("start %1").arg(r.bodySize);
        return FakeHttpResponse::json(200, jsonText({{"session_id", id}}));
    }
    const QJsonObject cursor = a.value("cursor").toObject();
    const QString id = cursor.value("session_id").toString();
    if (!m_sessions.contains(id))
        return routeError("not_found/..", {{".tag", "not_found"}});
    Session& s = m_sessions[id];
    if (!cursor.value("offset").isDouble() || cursor.value("offset").toInteger() != s.received)
        return routeError("incorrect_offset/..",
                          {{".tag", "incorrect_offset"}, {"correct_offset", s.received}});
    s.received += r.bodySize;
    if (s.hash)
        s.hash->addData(r.body);
    m_pieces << QStringLiteral("%1 %2").arg(step).arg(r.bodySize);
    if (step == QLatin1String("append"))
        return FakeHttpResponse::json(200, "null");
    const QString path = a.value("commit").toObject().value("path").toString();
    if (!path.startsWith(QLatin1Char('/')))
        return routeError("path/malformed_path/..", {{".tag", "path"}});
    if (m_files.contains(path))
        return routeError("path/conflict/file/..", {{".tag", "path"}});
    m_files.insert(path, {s.received, s.hash ? s.hash->result().toHex() : QByteArray()});
    m_sessions.remove(id);
    return FakeHttpResponse::json(200, jsonText(metadata(path)));
}

QJsonObject FakeDropbox::metadata(const QString& path) const {
    return {{".tag", "file"},
            {"name", nameOf(path)},
            {"path_lower", path.toLower()},
            {"path_display", path},
            {"id", QStringLiteral("id:%1").arg(qHash(path), 0, 16)},
            {"size", m_files.value(path).size}};
}

std::optional<QJsonObject> FakeDropbox::rpcArgument(const FakeHttpRequest& r,
                                                    FakeHttpResponse& refusal) {
    if (auto denied = unauthorized(r)) {
        refusal = *denied;
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!expect(r.header("Content-Type") == QByteArray("application/json") && doc.isObject(),
                "RPC argument: " + QString::fromUtf8(r.body))) {
        refusal = badArgument(QString::fromLatin1(r.path),
                              QStringLiteral("could not decode input as JSON"));
        return std::nullopt;
    }
    return doc.object();
}

FakeHttpResponse FakeDropbox::link(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("link")))
        return *injected;
    FakeHttpResponse refusal;
    const auto a = rpcArgument(r, refusal);
    if (!a)
        return refusal;
    const QJsonObject settings = a->value("settings").toObject();
    expect(settings == QJsonObject{{"requested_visibility", "public"}, {"allow_download", true}},
           "link settings: " + QString::fromUtf8(jsonText(settings)));
    const QString path = a->value("path").toString();
    std::lock_guard lock(m_mutex);
    if (const QString url = m_links.value(path); !url.isEmpty())
        return routeError(
            "shared_link_already_exists/metadata/..",
            {{".tag", "shared_link_already_exists"},
             {"shared_link_already_exists",
              QJsonObject{{".tag", "metadata"},
                          {"metadata", QJsonObject{{".tag", "file"}, {"url", url}}}}}});
    if (!m_files.contains(path))
        return routeError("path/not_found/..",
                          {{".tag", "path"}, {"path", QJsonObject{{".tag", "not_found"}}}});
    const int n = m_nextLink++;
    const QString url = QStringLiteral("https://www.dropbox.com/scl/fi/link%1/%2?rlkey=key%1&dl=0")
                            .arg(n)
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(nameOf(path))));
    m_links.insert(path, url);
    return FakeHttpResponse::json(
        200, jsonText({{".tag", "file"},
                       {"url", url},
                       {"name", nameOf(path)},
                       {"path_lower", path.toLower()},
                       {"link_permissions", QJsonObject{{"can_revoke", true}}}}));
}

FakeHttpResponse FakeDropbox::list(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("list")))
        return *injected;
    FakeHttpResponse refusal;
    const auto a = rpcArgument(r, refusal);
    if (!a)
        return refusal;
    expect(a->value("direct_only") == QJsonValue(false) && !a->contains("cursor"),
           "list arguments: " + QString::fromUtf8(jsonText(*a)));
    std::lock_guard lock(m_mutex);
    QJsonArray links;
    if (const QString url = m_links.value(a->value("path").toString()); !url.isEmpty())
        links.append(QJsonObject{{".tag", "file"}, {"url", url}});
    return FakeHttpResponse::json(200, jsonText({{"links", links}, {"has_more", false}}));
}

FakeHttpResponse FakeDropbox::remove(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("delete")))
        return *injected;
    FakeHttpResponse refusal;
    const auto a = rpcArgument(r, refusal);
    if (!a)
        return refusal;
    const QString path = a->value("path").toString();
    std::lock_guard lock(m_mutex);
    if (!m_files.contains(path))
        return routeError(
            "path_lookup/not_found/..",
            {{".tag", "path_lookup"}, {"path_lookup", QJsonObject{{".tag", "not_found"}}}});
    const QJsonObject meta = metadata(path);
    m_files.remove(path);
    m_links.remove(path);
    return FakeHttpResponse::json(200, jsonText({{"metadata", meta}}));
}

} // namespace sv::test
