#include "fakes/FakeGoogleDrive.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
FakeHttpResponse unauthorized() {
    return FakeHttpResponse::json(401, R"({"error":{"code":401,"message":"Invalid Credentials"}})");
}
} // namespace

FakeGoogleDrive::FakeGoogleDrive(FakeHttpServer& server)
    : m_server(server) {
    m_server.route("GET", "/o/oauth2/v2/auth", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("authorize")))
            return *injected;
        const QString redirect = r.queryValue("redirect_uri").value_or(QString());
        if (!expect(r.queryValue("code_challenge_method") == QStringLiteral("S256"),
                    "authorize without S256") ||
            !expect(redirect.startsWith("http://127.0.0.1:"), "redirect: " + redirect))
            return refused(QStringLiteral("bad authorize"));
        std::lock_guard lock(m_mutex);
        m_challenge = r.queryValue("code_challenge").value_or(QString());
        m_code = QStringLiteral("4/g-code-%1").arg(m_generation + 1);
        // Written as text: QUrl would fold the empty authority of "scheme:///path".
        const QByteArray location =
            redirect.toUtf8() + (redirect.contains('?') ? '&' : '?') +
            "code=" + QUrl::toPercentEncoding(m_code) +
            "&state=" + QUrl::toPercentEncoding(r.queryValue("state").value_or(QString()));
        return FakeHttpResponse::redirect(302, location);
    });
    m_server.route("POST", "/oauth2/v4/token", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("token")))
            return *injected;
        const QUrlQuery form(QString::fromUtf8(r.body));
        const auto field = [&form](const char* n) {
            return form.queryItemValue(QString::fromLatin1(n), QUrl::FullyDecoded);
        };
        std::lock_guard lock(m_mutex);
        bool ok = field("grant_type") == "refresh_token" && field("refresh_token") == m_refresh;
        if (field("grant_type") == "authorization_code" && field("code") == m_code &&
            !m_code.isEmpty()) {
            m_verifier = field("code_verifier");
            ok = QCryptographicHash::hash(m_verifier.toUtf8(), QCryptographicHash::Sha256)
                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) ==
                 m_challenge.toLatin1();
            m_code.clear();
        }
        if (!ok)
            return FakeHttpResponse::json(400, R"({"error":"invalid_grant"})");
        ++m_generation;
        m_access = QStringLiteral("g-access-%1").arg(m_generation);
        m_expired = false;
        QJsonObject answer{{"access_token", m_access}, {"expires_in", 3599}};
        if (!m_omitRefresh) {
            m_refresh = QStringLiteral("g-refresh-%1").arg(m_generation);
            answer.insert("refresh_token", m_refresh);
        }
        m_omitRefresh = false;
        return FakeHttpResponse::json(200, jsonText(answer));
    });
    m_server.route("GET", "/drive/v3/files/*", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("folder-get")))
            return *injected;
        if (!authorized(r))
            return unauthorized();
        expect(r.queryValue("fields") == QStringLiteral("createdTime"), "folder GET fields");
        const QString id = QString::fromLatin1(r.path.mid(QByteArray("/drive/v3/files/").size()));
        std::lock_guard lock(m_mutex);
        if (!m_folders.contains(id))
            return FakeHttpResponse::json(404, R"({"error":{"code":404}})");
        return FakeHttpResponse::json(200, R"({"createdTime":"2026-01-01T00:00:00.000Z"})");
    });
    m_server.route("POST", "/upload/drive/v3/files", [this](const FakeHttpRequest& r) {
        const bool multipart = r.queryValue("uploadType") == QStringLiteral("multipart");
        if (auto injected =
                begin(multipart ? QStringLiteral("folder-create") : QStringLiteral("session")))
            return *injected;
        if (!authorized(r))
            return unauthorized();
        std::lock_guard lock(m_mutex);
        if (multipart) {
            const bool ok =
                expect(r.header("Content-Type").value_or("").startsWith("multipart/related"),
                       "folder creation type") &&
                expect(r.body.contains("application/vnd.google-apps.folder") &&
                           r.body.contains("Skyvessel @ "),
                       "folder metadata");
            if (!ok)
                return refused(QStringLiteral("bad folder"));
            const QString id = QStringLiteral("folder-%1").arg(m_next++);
            m_folders << id;
            return FakeHttpResponse::json(200, jsonText({{"id", id}}));
        }
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        const QString parent = o.value("parents").toArray().at(0).toString();
        if (!expect(r.queryValue("uploadType") == QStringLiteral("resumable"), "upload type") ||
            !expect(m_folders.contains(parent), "session parent: " + parent) ||
            !expect(r.header("X-Upload-Content-Length").has_value() &&
                        r.header("X-Upload-Content-Type").has_value(),
                    "session headers"))
            return refused(QStringLiteral("bad session"));
        const QString session = QStringLiteral("s%1").arg(m_next++);
        m_sessions.insert(session, o.value("name").toString());
        FakeHttpResponse answer = FakeHttpResponse::json(200, "{}");
        answer.headers.append(
            {"Location",
             m_server.urlAsAsked(r, "/upload/drive/v3/files?uploadType=resumable&upload_id=" + session)
                 .toUtf8()});
        return answer;
    });
    m_server.route("PUT", "/upload/drive/v3/files", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("put")))
            return *injected;
        std::lock_guard lock(m_mutex);
        const QString session = r.queryValue("upload_id").value_or(QString());
        if (!expect(m_sessions.contains(session), "PUT to an unknown session"))
            return refused(QStringLiteral("bad put"));
        const QString id = QStringLiteral("file-%1").arg(m_next++);
        m_files.insert(id, r.bodySha256);
        m_names.insert(id, m_sessions.take(session));
        m_putType = r.header("Content-Type").value_or(QByteArray());
        return FakeHttpResponse::json(200, jsonText({{"id", id}, {"name", m_names.value(id)}}));
    });
    m_server.route("POST", "/drive/v3/files/*", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("permission")))
            return *injected;
        if (!authorized(r))
            return unauthorized();
        std::lock_guard lock(m_mutex);
        m_permissions << QJsonDocument::fromJson(r.body).object();
        return FakeHttpResponse::json(200, R"({"kind":"drive#permission","id":"p1"})");
    });
    m_server.route("DELETE", "/drive/v3/files/*", [this](const FakeHttpRequest& r) {
        if (auto injected = begin(QStringLiteral("delete")))
            return *injected;
        if (!authorized(r))
            return unauthorized();
        const QString id = QString::fromLatin1(r.path.mid(QByteArray("/drive/v3/files/").size()));
        std::lock_guard lock(m_mutex);
        if (!m_files.remove(id))
            return FakeHttpResponse::json(404, "{}");
        return FakeHttpResponse::text(204, {});
    });
}

void FakeGoogleDrive::setTokens(const QString& accessToken, const QString& refreshToken) {
    std::lock_guard lock(m_mutex);
    m_access = accessToken;
    m_refresh = refreshToken;
}
void FakeGoogleDrive::expireAccessToken() {
    std::lock_guard lock(m_mutex);
    m_expired = true;
}
void FakeGoogleDrive::omitRefreshTokenOnce() {
    std::lock_guard lock(m_mutex);
    m_omitRefresh = true;
}
QString FakeGoogleDrive::accessToken() const {
    std::lock_guard lock(m_mutex);
    return m_access;
}
QString FakeGoogleDrive::refreshToken() const {
    std::lock_guard lock(m_mutex);
    return m_refresh;
}
QStringList FakeGoogleDrive::folders() const {
    std::lock_guard lock(m_mutex);
    return m_folders;
}
QHash<QString, QByteArray> FakeGoogleDrive::files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}
QHash<QString, QString> FakeGoogleDrive::fileNames() const {
    std::lock_guard lock(m_mutex);
    return m_names;
}
QList<QJsonObject> FakeGoogleDrive::permissions() const {
    std::lock_guard lock(m_mutex);
    return m_permissions;
}
QByteArray FakeGoogleDrive::lastPutContentType() const {
    std::lock_guard lock(m_mutex);
    return m_putType;
}
QString FakeGoogleDrive::codeVerifier() const {
    std::lock_guard lock(m_mutex);
    return m_verifier;
}

bool FakeGoogleDrive::authorized(const FakeHttpRequest& r) const {
    std::lock_guard lock(m_mutex);
    return !m_expired && r.header("Authorization") == "Bearer " + m_access.toUtf8();
}

} // namespace sv::test
