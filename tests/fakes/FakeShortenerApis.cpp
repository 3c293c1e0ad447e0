#include "fakes/FakeShortenerApis.h"

#include "platform/UrlEncoding.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test {

namespace {

const char* const kApiSettings[] = {"rebrandlyApiEndpoint", "bitlyApiEndpoint",
                                    "shortioApiEndpoint",   "kuttApiEndpoint",
                                    "tinyurlApiEndpoint",   "dubApiEndpoint"};

FakeHttpResponse json(const QJsonObject& object, int status = 200) {
    return FakeHttpResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeHttpResponse unauthorised() {
    return json({{QStringLiteral("error"), QStringLiteral("unauthorized")}}, 401);
}

} // namespace

bool FakeShortenerApis::start() {
    m_server.route("POST", "/v1/links", [](const FakeHttpRequest& r) {
        if (!r.queryValue(QStringLiteral("apikey")))
            return unauthorised();
        return json({{QStringLiteral("shortUrl"), QStringLiteral("rebrand.ly/rebrandly1")},
                     {QStringLiteral("https"), true}});
    });
    m_server.route("POST", "/v4/bitlinks", [](const FakeHttpRequest& r) {
        if (!r.header("Authorization"))
            return unauthorised();
        return json({{QStringLiteral("link"), QStringLiteral("https://bit.ly/bitly1")}});
    });
    m_server.route("POST", "/links/public", [](const FakeHttpRequest& r) {
        if (!r.header("Authorization"))
            return unauthorised();
        return json({{QStringLiteral("shortURL"), QStringLiteral("https://s.io/shortio1")}});
    });
    m_server.route("POST", "/api/v2/links", [](const FakeHttpRequest& r) {
        if (!r.header("X-API-KEY"))
            return unauthorised();
        return json({{QStringLiteral("link"), QStringLiteral("https://kutt.it/kutt1")}}, 201);
    });
    m_server.route("POST", "/create", [](const FakeHttpRequest& r) {
        if (!r.header("Authorization"))
            return unauthorised();
        return json({{QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("tiny_url"),
                                   QStringLiteral("https://tinyurl.com/tinyurl1")}}}});
    });
    m_server.route("POST", "/links", [](const FakeHttpRequest& r) {
        if (!r.header("Authorization"))
            return unauthorised();
        return json({{QStringLiteral("shortLink"), QStringLiteral("https://dub.sh/dub1")}});
    });
    // Dub's token endpoint: a code or a refresh token for a new pair of tokens.
    m_server.route("POST", "/oauth/token", [](const FakeHttpRequest& r) {
        QHash<QString, QString> form;
        for (const QByteArray& pair : r.body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            form.insert(url::percentDecode(pair.left(eq)), url::percentDecode(pair.mid(eq + 1)));
        }
        const QString grant = form.value(QStringLiteral("grant_type"));
        // A provider that answers a good code without tokens.
        if (grant == QLatin1String("authorization_code") &&
            form.value(QStringLiteral("code")) == QLatin1String("tokenless-code"))
            return json({{QStringLiteral("token_type"), QStringLiteral("bearer")}});
        const bool known =
            (grant == QLatin1String("authorization_code") &&
             form.value(QStringLiteral("code")) == QLatin1String("good-code")) ||
            (grant == QLatin1String("refresh_token") &&
             form.value(QStringLiteral("refresh_token")) == QLatin1String("refresh-1"));
        if (!r.header("Content-Type")
                 .value_or("")
                 .startsWith("application/x-www-form-urlencoded") ||
            !known)
            return json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
        return json({{QStringLiteral("access_token"), QStringLiteral("access-2")},
                     {QStringLiteral("refresh_token"), QStringLiteral("refresh-2")},
                     {QStringLiteral("expires_in"), 7200}});
    });
    return m_server.start();
}

void FakeShortenerApis::install() const {
    for (const char* key : kApiSettings)
        UserDefaults::standard().setString(QString::fromLatin1(key), m_server.baseUrl());
}

void FakeShortenerApis::uninstall() const {
    for (const char* key : kApiSettings)
        UserDefaults::standard().remove(QString::fromLatin1(key));
}

} // namespace sv::test
