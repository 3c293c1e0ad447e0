#include "links/AccessRestrictedLink.h"

#include "links/ShortenerSettings.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "platform/UrlEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv::accessRestriction {

namespace {

bool isJsonType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

Error failure(const QString& message) {
    Error e;
    e.domain = QStringLiteral("AccessRestriction");
    e.code = 1;
    e.message = message;
    return e;
}

} // namespace

QByteArray formBody(const AccessRestrictedRequest& request, const QDateTime& now) {
    const QString timestamp = QString::number(now.toSecsSinceEpoch());
    const qint64 lifetime = (request.expiry.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
    return url::buildQuery({{QStringLiteral("url"), request.url},
                            {QStringLiteral("name"), request.name},
                            {QStringLiteral("timestamp"), timestamp},
                            {QStringLiteral("signature"), shortener::makerSignature(timestamp)},
                            {QStringLiteral("password"), request.password},
                            {QStringLiteral("lifetime"), QString::number(lifetime)},
                            {QStringLiteral("tracking"),
                             request.tracking ? QStringLiteral("1") : QStringLiteral("0")}});
}

Result<AccessRestrictedAnswer> send(const AccessRestrictedRequest& request) {
    HttpRequest http("POST", shortener::value(shortener::kSafeEndpoint) +
                                 QStringLiteral("/api/v1/request_url"));
    http.headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    http.headers.set("Accept", "application/json");
    http.body = HttpBody::fromData(formBody(request, QDateTime::currentDateTimeUtc()));
    const auto answer = HttpClient(HttpClientSettings::defaults()).perform(http);
    if (!answer)
        return answer.error();
    const HttpResponse& r = answer.value();
    if (r.status < 200 || r.status > 299)
        return failure(QStringLiteral("The access-restriction service answered with status %1.")
                           .arg(r.status));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
    if (!isJsonType(r.headers.value("Content-Type").value_or(QByteArray())) || !doc.isObject())
        return failure(
            QStringLiteral("The access-restriction service sent an answer that is not JSON."));
    const QJsonObject object = doc.object();
    AccessRestrictedAnswer result;
    result.body = r.body;
    if (object.contains(QLatin1String("error")))
        result.error = object.value(QLatin1String("error")).toVariant().toString();
    result.url = object.value(QLatin1String("url")).toString();
    const QJsonValue tracking = object.value(QLatin1String("tracking_url"));
    if (tracking.isString())
        result.trackingUrl = tracking.toString();
    // Links that are no http(s) links are none: the answer counts as one without a link.
    if (!servicelink::isAcceptable(result.url) ||
        (!result.trackingUrl.isEmpty() && !servicelink::isAcceptable(result.trackingUrl))) {
        if (!result.url.isEmpty())
            SV_LOG_WARNING(QStringLiteral("Skyvessel Safe: the answer holds no usable link"));
        result.url.clear();
        result.trackingUrl = QString();
    }
    return result;
}

QString uploadedLine(const QString& phrase) {
    const QString lower = phrase.toLower();
    return QStringLiteral("Uploaded %1").arg(lower.contains(QLatin1String("ago")) ? lower : phrase);
}

QString helpUrl() {
    return shortener::value(shortener::kKnowledgeBase) +
           QStringLiteral("/skyvessel-safe/what-is-skyvessel-safe-and-how-does-it-work.html");
}

} // namespace sv::accessRestriction
