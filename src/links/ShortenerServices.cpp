// The fixed shortener services. Five of them share the simple engine's request shape (a POST
// with a JSON body); Dub uses the configurable engine.
#include "links/ShortenerSettings.h"
#include "links/VXShortenerService.h"
#include "platform/Log.h"
#include "platform/UrlEncoding.h"

namespace sv {

namespace {

QString enc(const QString& value) {
    return QString::fromLatin1(url::percentEncode(value));
}

QString orDefault(const QString& domain, const shortener::Setting& fallback, const char* service) {
    if (!domain.isEmpty())
        return domain;
    SV_LOG_INFO(
        QStringLiteral("%1: no domain given, using the default").arg(QLatin1String(service)));
    return shortener::value(fallback);
}

bool missingKey(const QString& key, const char* service) {
    if (!key.isEmpty())
        return false;
    SV_LOG_WARNING(QStringLiteral("%1: no API key configured, the link stays long")
                       .arg(QLatin1String(service)));
    return true;
}

} // namespace

QString VXShortenerService::getRebrandlyShortenedUrl(const QString& link, const QString& apiKey,
                                                     const QString& domain) {
    if (missingKey(apiKey, "Rebrandly"))
        return link;
    const QString d = orDefault(domain, shortener::kRebrandlyDomain, "Rebrandly");
    return getCustomShortenedUrl(link,
                                 shortener::value(shortener::kRebrandlyApi) +
                                     QStringLiteral("/v1/links?apikey=") + enc(apiKey) +
                                     QStringLiteral("&domain%5BfullName%5D=") + enc(d),
                                 QStringLiteral("destination"), 0, 0);
}

QString VXShortenerService::getBitlyShortenedUrl(const QString& link, const QString& apiKey,
                                                 const QString& domain) {
    if (missingKey(apiKey, "Bitly"))
        return link;
    const QString d = orDefault(domain, shortener::kBitlyDomain, "Bitly");
    HttpHeaders headers;
    headers.set("Authorization", apiKey.toUtf8());
    return getCustomShortenedUrl(link,
                                 shortener::value(shortener::kBitlyApi) +
                                     QStringLiteral("/v4/bitlinks?domain=") + enc(d),
                                 QStringLiteral("long_url"), 0, 0, headers);
}

QString VXShortenerService::getShortioShortenedUrl(const QString& link, const QString& apiKey,
                                                   const QString& domain) {
    if (missingKey(apiKey, "Short.io"))
        return link;
    if (domain.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Short.io: no domain configured, the link stays long"));
        return link;
    }
    HttpHeaders headers;
    headers.set("Authorization", apiKey.toUtf8());
    return getCustomShortenedUrl(
        link,
        shortener::value(shortener::kShortioApi) +
            QStringLiteral("/links/public?domain=%1&originalURL=%2").arg(enc(domain), enc(link)),
        QStringLiteral("originalURL"), 0, 0, headers);
}

QString VXShortenerService::getKuttitShortenedUrl(const QString& link, const QString& apiKey,
                                                  const QString& domain) {
    if (missingKey(apiKey, "Kutt"))
        return link;
    QString path;
    if (domain.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Kutt: no domain given"));
        path = QStringLiteral("/api/v2/links?&target=") + enc(link);
    } else {
        path = QStringLiteral("/api/v2/links?domain=%1&target=%2").arg(enc(domain), enc(link));
    }
    HttpHeaders headers;
    headers.set("X-API-KEY", apiKey.toUtf8());
    return getCustomShortenedUrl(link, shortener::value(shortener::kKuttApi) + path,
                                 QStringLiteral("target"), 0, 0, headers);
}

QString VXShortenerService::getTinyurlShortenedUrl(const QString& link, const QString& apiKey,
                                                   const QString& domain) {
    if (missingKey(apiKey, "TinyURL"))
        return link;
    const QString d = orDefault(domain, shortener::kTinyurlDomain, "TinyURL");
    HttpHeaders headers;
    headers.set("Authorization", QStringLiteral("Bearer %1").arg(apiKey).toUtf8());
    headers.set("Content-Type", "application/json");
    return getCustomShortenedUrl(
        link, shortener::value(shortener::kTinyurlApi) + QStringLiteral("/create?domain=") + enc(d),
        QStringLiteral("url"), 0, 0, headers);
}

QString VXShortenerService::getDubShortenedUrl(const QString& link, const QString& apiKey,
                                               const QString& domain, const QString& slug,
                                               bool cloaking) {
    if (missingKey(apiKey, "Dub"))
        return link;
    QString endpoint = shortener::value(shortener::kDubApi) + QStringLiteral("/links");
    const QString d = orDefault(domain, shortener::kDubDomain, "Dub");
    QString additional = QStringLiteral("domain=") + d;
    if (cloaking)
        additional += QStringLiteral("&rewrite=true");
    if (!slug.isEmpty())
        endpoint += QStringLiteral("?projectSlug=") + enc(slug);
    return shortenWithCustom2(
        link,
        [](const QString&, const QString& error) {
            if (!error.isEmpty())
                SV_LOG_WARNING(QStringLiteral("Dub: %1").arg(error));
        },
        endpoint, 1, QStringLiteral("url"), 2, QStringLiteral("Authorization"),
        QStringLiteral("Bearer %1").arg(apiKey), 0, QStringLiteral("shortLink"), additional, {});
}

} // namespace sv
