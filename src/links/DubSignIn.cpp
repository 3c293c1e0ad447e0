// Dub with an OAuth sign-in: the authorization address, the code exchange when the browser
// comes back through the URL scheme, the token refresh before each shortening, and the
// shortening itself with the signed-in account's token. The sign-in carries a state and a
// PKCE challenge, and a returning code is taken only with the state of a sign-in started here.
#include "links/ShortenerSettings.h"
#include "links/VXShortenerService.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlEncoding.h"
#include "platform/UserDefaults.h"
#include "store/services/PendingSignIns.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

namespace {

const QString kService = QStringLiteral("Skyvessel");
const QString kAccessToken = QStringLiteral("dub2_accessToken");
const QString kRefreshToken = QStringLiteral("dub2_refreshToken");
const QString kExpiry = QStringLiteral("dub2_expiry");
// The provider name its redirect is registered under (the URL scheme's "/dub" route).
const QString kProvider = QStringLiteral("dub");

QString keychainItem(const QString& account) {
    const auto value = Keyring::shared().read(kService, account);
    return value && value.value() ? *value.value() : QString();
}

QString tokenAddress() {
    return shortener::value(shortener::kDubApi) + QStringLiteral("/oauth/token");
}

HttpRequest tokenRequest(const url::QueryItems& fields) {
    HttpRequest request("POST", tokenAddress());
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = HttpBody::fromData(url::buildQuery(fields));
    return request;
}

HttpClient tokenClient() {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = 60;
    settings.idleTimeoutSeconds = 60;
    return HttpClient(settings);
}

} // namespace

QString VXShortenerService::dubOauthUrl() {
    const PendingSignIn signIn = PendingSignIns::shared().beginWithCodeVerifier(kProvider);
    return url::appendQuery(
        shortener::value(shortener::kDubWeb) + QStringLiteral("/oauth/authorize"),
        {{QStringLiteral("client_id"), shortener::value(shortener::kDubClientId)},
         {QStringLiteral("redirect_uri"), shortener::value(shortener::kDubRedirect)},
         {QStringLiteral("response_type"), QStringLiteral("code")},
         {QStringLiteral("scope"), QStringLiteral("links.write")},
         {QStringLiteral("state"), signIn.state},
         {QStringLiteral("code_challenge"), PendingSignIns::codeChallengeFor(signIn.codeVerifier)},
         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
}

bool VXShortenerService::handleDubRedirect(const QString& code, const QString& state,
                                           const DubTokensCompletion& completion) {
    const std::optional<PendingSignIn> signIn = PendingSignIns::shared().take(kProvider, state);
    if (!signIn) {
        SV_LOG_WARNING(QStringLiteral("dub: a sign-in answer arrived that this application did "
                                      "not ask for; ignored"));
        return false;
    }
    dubExchangeCodeForTokens(code, signIn->codeVerifier,
                             [completion](bool ok, const QString& access, const QString& refresh,
                                          const QDateTime& expiry) {
                                 if (ok)
                                     NotificationCenter::defaultCenter().post(
                                         notes::DUB_REGISTER_OAUTH,
                                         {{QStringLiteral("access_token"), access},
                                          {QStringLiteral("refresh_token"), refresh},
                                          {QStringLiteral("expiry"), expiry}});
                                 if (completion)
                                     completion(ok, access, refresh, expiry);
                             });
    return true;
}

void VXShortenerService::dubExchangeCodeForTokens(const QString& code, const QString& codeVerifier,
                                                  DubTokensCompletion completion) {
    url::QueryItems fields{
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), shortener::value(shortener::kDubClientId)},
        {QStringLiteral("client_secret"), shortener::value(shortener::kDubClientSecret)},
        {QStringLiteral("redirect_uri"), shortener::value(shortener::kDubRedirect)},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}};
    if (!codeVerifier.isEmpty())
        fields.append({QStringLiteral("code_verifier"), codeVerifier});
    tokenClient().performAsync(tokenRequest(fields), [completion](Result<HttpResponse> answer) {
        const QJsonDocument doc =
            answer ? QJsonDocument::fromJson(answer.value().body) : QJsonDocument();
        // Only an answer that carries an access token signs in: an object without one would
        // otherwise be stored as an empty sign-in.
        if (!answer || answer.value().status != 200 || !doc.isObject() ||
            doc.object().value(QLatin1String("access_token")).toString().isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("dub: Failed to exchange code for access tokens: %1")
                             .arg(answer ? QStringLiteral("status %1").arg(answer.value().status)
                                         : answer.error().toString()));
            dispatch::main([completion] {
                if (completion)
                    completion(false, {}, {}, {});
            });
            return;
        }
        const QJsonObject tokens = doc.object();
        const QString access = tokens.value(QLatin1String("access_token")).toString();
        const QString refresh = tokens.value(QLatin1String("refresh_token")).toString();
        const qint64 seconds = tokens.value(QLatin1String("expires_in")).toInteger();
        dispatch::main([completion, access, refresh, seconds] {
            if (completion)
                completion(true, access, refresh, QDateTime::currentDateTimeUtc().addSecs(seconds));
        });
    });
}

bool VXShortenerService::dubRefreshToken(const QString& refreshToken) {
    const QDateTime expiry = SecureDefaults::standard().object(kExpiry).toDateTime();
    if (expiry.isValid() && expiry > QDateTime::currentDateTimeUtc())
        return true;
    const auto answer = tokenClient().perform(tokenRequest(
        {{QStringLiteral("refresh_token"), refreshToken},
         {QStringLiteral("client_id"), shortener::value(shortener::kDubClientId)},
         {QStringLiteral("client_secret"), shortener::value(shortener::kDubClientSecret)},
         {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}}));
    if (!answer || answer.value().status != 200) {
        SV_LOG_ERROR(QStringLiteral("dub: Failed to exchange refresh token for access tokens: %1")
                         .arg(answer ? QStringLiteral("status %1").arg(answer.value().status)
                                     : answer.error().toString()));
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(answer.value().body);
    const QJsonObject tokens = doc.object();
    const QString access = tokens.value(QLatin1String("access_token")).toString();
    const QString refresh = tokens.value(QLatin1String("refresh_token")).toString();
    if (!doc.isObject() || access.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("dub: Failed to refresh token for access tokens: %1")
                         .arg(QString::fromUtf8(answer.value().body).left(200)));
        return false;
    }
    SecureDefaults::standard().setObject(
        kExpiry, QDateTime::currentDateTimeUtc().addSecs(
                     tokens.value(QLatin1String("expires_in")).toInteger()));
    Keyring& keyring = Keyring::shared();
    keyring.remove(kService, kAccessToken);
    keyring.write(kService, kAccessToken, access);
    if (!refresh.isEmpty()) {
        keyring.remove(kService, kRefreshToken);
        keyring.write(kService, kRefreshToken, refresh);
    }
    return true;
}

QString VXShortenerService::getDub2ShortenedUrl(const QString& link, const QString& domain,
                                                const QString& slug, bool cloaking) {
    const QString refresh = keychainItem(kRefreshToken);
    if (refresh.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Dub: not signed in (the refresh token is missing), the "
                                      "link stays long"));
        return link;
    }
    if (!dubRefreshToken(refresh))
        return link;
    return getDubShortenedUrl(link, keychainItem(kAccessToken), domain, slug, cloaking);
}

} // namespace sv
