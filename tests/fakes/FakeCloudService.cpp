#include "fakes/FakeCloudService.h"

#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test {

namespace {

FakeHttpResponse json(int status, const QJsonObject& object) {
    return FakeHttpResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QJsonObject kStorage{{QStringLiteral("domain"), QStringLiteral("files.example")},
                           {QStringLiteral("customDomain"), false},
                           {QStringLiteral("bucket"), QStringLiteral("svc-bucket")},
                           {QStringLiteral("location"), QStringLiteral("eu-west-1")},
                           {QStringLiteral("path"), QStringLiteral("u42/")}};

} // namespace

FakeCloudService::FakeCloudService(QString email, QString password, QString token)
    : m_email(std::move(email))
    , m_password(std::move(password))
    , m_token(std::move(token)) {}

bool FakeCloudService::authorised(const FakeHttpRequest& r, bool token) {
    QString problem;
    if (r.header("X-Skyvessel-Platform") != QByteArray("OSX"))
        problem = QStringLiteral("%1 without the platform header").arg(QString::fromLatin1(r.path));
    else if (token && r.header("Authorization") != QStringLiteral("Token %1").arg(m_token).toUtf8())
        problem = QStringLiteral("%1 without the token").arg(QString::fromLatin1(r.path));
    if (problem.isEmpty())
        return true;
    std::lock_guard l(m_mutex);
    m_problems << problem;
    return false;
}

void FakeCloudService::setSubscription(const QJsonObject& answer) {
    std::lock_guard lock(m_mutex);
    m_subscription = answer;
}

void FakeCloudService::setFileStats(int status, const QJsonObject& answer) {
    std::lock_guard lock(m_mutex);
    m_statsStatus = status;
    m_stats = answer;
}

bool FakeCloudService::start() {
    const auto refused = [] {
        return json(401, {{QStringLiteral("message"), QStringLiteral("Not signed in.")}});
    };
    m_server.route("POST", "/api/v1/login", [this, refused](const FakeHttpRequest& r) {
        if (r.header("Authorization")) {
            if (!authorised(r, true))
                return refused();
            return json(200, kStorage);
        }
        if (!authorised(r, false))
            return refused();
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        if (body.value(QLatin1String("email")).toString() != m_email ||
            body.value(QLatin1String("password")).toString() != m_password)
            return json(401, {{QStringLiteral("message"), QStringLiteral("Wrong password.")}});
        QJsonObject answer = kStorage;
        answer.insert(QStringLiteral("token"), m_token);
        return json(200, answer);
    });
    m_server.route("GET", "/api/v1/temporary_token", [this, refused](const FakeHttpRequest& r) {
        return authorised(r, true) ? json(200, {{QStringLiteral("token"), QStringLiteral("tmp-1")}})
                                   : refused();
    });
    m_server.route("GET", "/api/v1/subscription_status", [this, refused](const FakeHttpRequest& r) {
        QJsonObject answer;
        {
            std::lock_guard lock(m_mutex);
            answer = m_subscription;
        }
        return authorised(r, true) ? json(200, answer) : refused();
    });
    m_server.route("POST", "/api/v1/upload_keys", [this, refused](const FakeHttpRequest& r) {
        if (!authorised(r, true))
            return refused();
        FakeHttpResponse answer =
            json(200, {{QStringLiteral("aws_access_key_id"), QStringLiteral("AKIA1")},
                       {QStringLiteral("aws_secret_access_key"), QStringLiteral("secret-1")},
                       {QStringLiteral("aws_session_token"), QStringLiteral("session-1")}});
        std::lock_guard l(m_mutex);
        if (!m_validity.isEmpty())
            answer.headers.append({"x-url-validity", m_validity});
        return answer;
    });
    const auto fileOf = [](const FakeHttpRequest& r) {
        return r.queryValue(QStringLiteral("file")).value_or(QString());
    };
    m_server.route("GET", "/api/v1/file_stats", [this, refused, fileOf](const FakeHttpRequest& r) {
        if (!authorised(r, true))
            return refused();
        if (!hasFile(fileOf(r)))
            return FakeHttpResponse::text(404, "Not Found");
        std::lock_guard l(m_mutex);
        return json(m_statsStatus, m_stats);
    });
    m_server.route("GET", "/api/v1/file_stats_multi", [this, refused](const FakeHttpRequest& r) {
        if (!authorised(r, true))
            return refused();
        QJsonArray files;
        for (const auto& [k, v] : r.queryItems())
            if (k == QLatin1String("files[]"))
                files.append(v);
        return json(200, {{QStringLiteral("files"), files}});
    });
    m_server.route("DELETE", "/api/v1/file", [this, refused, fileOf](const FakeHttpRequest& r) {
        if (!authorised(r, true))
            return refused();
        std::lock_guard l(m_mutex);
        if (!m_files.remove(fileOf(r)))
            return json(404, {{QStringLiteral("message"), QStringLiteral("No such file.")}});
        return json(200, {});
    });
    return m_server.start();
}

void FakeCloudService::install() const {
    UserDefaults::standard().setString(QStringLiteral("svcloudOrigin"), m_server.baseUrl());
}

void FakeCloudService::addFile(const QString& key) {
    std::lock_guard l(m_mutex);
    m_files.insert(key);
}

bool FakeCloudService::hasFile(const QString& key) const {
    std::lock_guard l(m_mutex);
    return m_files.contains(key);
}

void FakeCloudService::setValidity(QByteArray seconds) {
    std::lock_guard l(m_mutex);
    m_validity = std::move(seconds);
}

QStringList FakeCloudService::problems() const {
    std::lock_guard l(m_mutex);
    return m_problems;
}

} // namespace sv::test
