// The maker's short-link service: a GET signed with the MD5 of the shared constant and the
// time. Links that are not plain printable ASCII (or that must stay opaque, like presigned
// links) travel as Base64. Every query value is percent-encoded exactly once, so a link holding
// "&", "=" or "#" arrives whole.
#include "links/ShortenerAnswers.h"
#include "links/ShortenerSettings.h"
#include "links/VXShortenerService.h"
#include "platform/Crypto.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "platform/UrlEncoding.h"
#include "platform/UserDefaults.h"

#include <QDateTime>

namespace sv {

namespace {

bool needsEncoding(const QString& link) {
    for (const QChar c : link)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return true;
    return link.contains(QLatin1Char('%'));
}

} // namespace

Result<QString> VXShortenerService::getTezloShortenedUrl(const QString& link) {
    const QString ts = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString signature = shortener::makerSignature(ts);
    const bool encode = needsEncoding(link) || icloudShorten();
    const QString urlValue = encode ? QString::fromLatin1(link.toUtf8().toBase64()) : link;

    url::QueryItems query{{QStringLiteral("s"), signature},
                          {QStringLiteral("ts"), ts},
                          {QStringLiteral("url"), urlValue}};
    if ((forceShorten() && base64Shorten()) || encode)
        query.append({QStringLiteral("base64"), QStringLiteral("YES")});
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.boolForKey(QStringLiteral("tezlo_long")))
        query.append({QStringLiteral("secure"), QStringLiteral("YES")});
    const QString domain = defaults.stringForKey(QStringLiteral("tezlo_domain"));
    if (!domain.isEmpty())
        query.append({QStringLiteral("domain"), domain});
    const QString address = shortener::value(shortener::kTezloEndpoint) + QStringLiteral("/?") +
                            QString::fromLatin1(url::buildQuery(query));

    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = 10;
    settings.idleTimeoutSeconds = 10;
    HttpRequest request("GET", address);
    request.maxMemoryBody = servicelink::kMaximumAnswerBytes;
    const auto answer = HttpClient(settings).perform(request);
    if (!answer) {
        SV_LOG_ERROR(QStringLiteral("Failed to shorten URL: %1").arg(answer.error().message));
        Error failure = answer.error();
        failure.message = QStringLiteral("An error occurred while shortening the url (Error: %1)")
                              .arg(answer.error().message);
        return failure;
    }
    return shorteneranswers::tezloLink(answer.value().body, link, domain,
                                       shortener::value(shortener::kTezloDefaultHost));
}

} // namespace sv
