#include "transports/azure/AzureSharedKey.h"

#include "platform/Crypto.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace sv {

namespace {

QString header(const HttpRequest& request, const char* name) {
    return QString::fromUtf8(request.headers.valueOr(name));
}

QString signature(const QByteArray& key, const QString& text) {
    return QString::fromLatin1(
        crypto::hmac(crypto::DigestAlgorithm::Sha256, key, text.toUtf8()).toBase64());
}

} // namespace

QString AzureSharedKey::stringToSign(const HttpRequest& request, const QString& account,
                                     qint64 contentLength) {
    QStringList lines;
    lines << QString::fromLatin1(request.method) << header(request, "Content-Encoding")
          << header(request, "Content-Language")
          << (contentLength > 0 ? QString::number(contentLength) : QString())
          << header(request, "Content-MD5") << header(request, "Content-Type")
          << QString() // Date: x-ms-date is sent instead
          << header(request, "If-Modified-Since") << header(request, "If-Match")
          << header(request, "If-None-Match") << header(request, "If-Unmodified-Since")
          << header(request, "Range");
    QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');

    QList<QPair<QString, QString>> ms;
    for (const auto& [name, value] : request.headers.fields()) {
        const QString lower = QString::fromLatin1(name).toLower();
        if (lower.startsWith(QLatin1String("x-ms-")))
            ms.append({lower, QString::fromUtf8(value).trimmed()});
    }
    std::sort(ms.begin(), ms.end());
    for (const auto& [name, value] : ms)
        text += name + QLatin1Char(':') + value + QLatin1Char('\n');

    const QUrl url(request.url);
    text += QLatin1Char('/') + account + url.path(QUrl::FullyEncoded);
    QList<QPair<QString, QStringList>> query;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        const QString lower = name.toLower();
        auto it = std::find_if(query.begin(), query.end(),
                               [&](const auto& item) { return item.first == lower; });
        if (it == query.end())
            query.append({lower, {value}});
        else
            it->second << value;
    }
    std::sort(query.begin(), query.end());
    for (auto& [name, values] : query) {
        values.sort();
        text += QLatin1Char('\n') + name + QLatin1Char(':') + values.join(QLatin1Char(','));
    }
    return text;
}

void AzureSharedKey::sign(HttpRequest& request, const QString& account, const QByteArray& key,
                          qint64 contentLength, const QDateTime& now) {
    if (!request.headers.contains("x-ms-date"))
        request.headers.set(
            "x-ms-date", QLocale::c()
                                 .toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                                 .toLatin1() +
                             " GMT");
    if (!request.headers.contains("x-ms-version"))
        request.headers.set("x-ms-version", kVersion);
    const QString text = stringToSign(request, account, contentLength);
    request.headers.set(
        "Authorization",
        QStringLiteral("SharedKey %1:%2").arg(account, signature(key, text)).toUtf8());
}

QString AzureSharedKey::containerSas(const QString& account, const QByteArray& key,
                                     const QString& container, const QString& permissions,
                                     const QDateTime& expiry) {
    const QString version = QString::fromLatin1(kVersion);
    const QString se = expiry.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
    const QString resource = QStringLiteral("/blob/%1/%2").arg(account, container);
    // permissions, start, expiry, resource, identifier, IP, protocol, version, resource kind,
    // snapshot time and the five response-header overrides.
    const QStringList fields{permissions,         QString(), se,        resource,
                             QString(),           QString(), QString(), version,
                             QStringLiteral("c"), QString(), QString(), QString(),
                             QString(),           QString(), QString()};
    const QString sig = signature(key, fields.join(QLatin1Char('\n')));
    auto encoded = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return QStringLiteral("?sv=%1&sr=c&sp=%2&se=%3&sig=%4")
        .arg(version, encoded(permissions), encoded(se), encoded(sig));
}

} // namespace sv
