// The two request engines behind the custom shortener settings and the fixed services that
// share their request shapes. Both block the calling thread for the request.
//
// Values are encoded once for the place they travel in: percent-encoded in a query or form
// body, as they are in JSON and headers. A link holding "&", "=" or "#" arrives whole.
#include "links/ShortenerAnswers.h"
#include "links/VXShortenerService.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/ServiceLink.h"
#include "platform/UrlEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

bool isLink(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// An answer longer than a short link could ever need is not read to its end.
Result<HttpResponse> send(HttpRequest request, int timeoutSeconds) {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = timeoutSeconds;
    settings.idleTimeoutSeconds = timeoutSeconds;
    request.maxMemoryBody = servicelink::kMaximumAnswerBytes;
    return HttpClient(settings).perform(request);
}

void showNotConfigured() {
    dispatch::main([] {
        AlertService::shared()->show(
            {QStringLiteral("Custom URL shortener not configured"),
             QStringLiteral("You selected to use a custom URL shortener, but did not configure an "
                            "endpoint and parameter name. Please update the settings to fix this "
                            "problem."),
             {QStringLiteral("OK")},
             AlertStyle::Warning,
             {},
             QStringLiteral("customShortenerNotConfigured"),
             {}});
    });
}

} // namespace

QString VXShortenerService::getCustomShortenedUrl(const QString& link) {
    const SecureDefaults& secure = SecureDefaults::standard();
    return getCustomShortenedUrl(link, secure.stringForKey(QStringLiteral("shortenerEndpoint")),
                                 secure.stringForKey(QStringLiteral("shortenerParameter")),
                                 secure.integerForKey(QStringLiteral("shortenerMethod")),
                                 secure.integerForKey(QStringLiteral("shortenerHeader")));
}

QString VXShortenerService::getCustomShortenedUrl(const QString& link, QString endpoint,
                                                  const QString& parameter, qint64 method,
                                                  qint64 header, const HttpHeaders& headers) {
    if (endpoint.isEmpty() || parameter.isEmpty()) {
        showNotConfigured();
        return link;
    }
    if (!isLink(endpoint))
        endpoint.prepend(QStringLiteral("http://"));

    HttpRequest request;
    request.headers = headers;
    const QString pair =
        QString::fromLatin1(url::percentEncode(parameter) + '=' + url::percentEncode(link));
    const qsizetype mark = endpoint.indexOf(QLatin1Char('?'));
    if (method == 1) {
        request.method = "GET";
        request.url = endpoint + (mark < 0 ? QStringLiteral("?") : QStringLiteral("&")) + pair;
    } else {
        request.method = "POST";
        request.url = endpoint;
        const QString query =
            mark < 0 ? QString() : endpoint.mid(mark + 1).section(QLatin1Char('?'), 0, 0);
        if (header == 1) {
            request.headers.set("Content-Type", "application/x-www-form-urlencoded");
            const QString body = query.isEmpty() ? pair : query + QLatin1Char('&') + pair;
            request.body = HttpBody::fromData(body.toUtf8());
        } else {
            request.headers.set("Content-Type", "application/json");
            QJsonObject members;
            for (const QString& piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
                const QStringList halves = piece.split(QLatin1Char('='));
                if (halves.size() == 2)
                    members.insert(url::percentDecode(halves[0].toUtf8()),
                                   url::percentDecode(halves[1].toUtf8()));
            }
            members.insert(parameter, link);
            const QString nested = QStringLiteral("domain[fullName]");
            if (members.contains(nested)) {
                const QJsonValue full = members.take(nested);
                members.insert(QStringLiteral("domain"),
                               QJsonObject{{QStringLiteral("fullName"), full}});
            }
            request.body =
                HttpBody::fromData(QJsonDocument(members).toJson(QJsonDocument::Compact));
        }
    }

    const auto answer = send(request, 15);
    if (!answer) {
        SV_LOG_ERROR(QStringLiteral("error while shortening: %1").arg(answer.error().message));
        return link;
    }
    return shorteneranswers::customLink(answer.value().body, link);
}

} // namespace sv

namespace sv {

namespace {

QJsonValue extraValue(const QString& text, const QString& filename) {
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (text == QLatin1String("%filename%") && !filename.isEmpty())
        return filename;
    return text;
}

QString joinQuery(const QString& address, const QString& pair) {
    return address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           pair;
}

QString encodedPair(const QString& name, const QString& value) {
    return QString::fromLatin1(url::percentEncode(name) + '=' + url::percentEncode(value));
}

} // namespace

QString VXShortenerService::shortenWithCustom2(
    const QString& link, const EngineCompletion& completion, const QString& endpoint,
    qint64 parameterType, const QString& parameterName, qint64 authParameterType,
    const QString& authParameterName, const QString& authParameterValue,
    qint64 responseParameterType, const QString& responseParameterName, const QString& additional,
    const QString& filename) {
    auto done = [&](const QString& result, const QString& error) {
        if (completion)
            completion(result, error);
        return result;
    };
    if (endpoint.isEmpty())
        return done({}, QStringLiteral("Endpoint is not configured"));

    HttpRequest request;
    request.method = (parameterType == 1 || authParameterType == 1) ? "POST" : "GET";
    QString address = QString::fromLatin1(QUrl(endpoint, QUrl::TolerantMode).toEncoded());
    QJsonObject body;
    QList<QPair<QString, QJsonValue>> extras;
    if (!additional.isEmpty())
        for (const QString& piece : additional.split(QLatin1Char('&'))) {
            const QStringList halves = piece.split(QLatin1Char('='));
            if (halves.size() == 2)
                extras.append({halves[0], extraValue(halves[1], filename)});
        }

    if (parameterType == 1) {
        body.insert(parameterName, link);
        for (const auto& [name, value] : extras)
            body.insert(name, value);
    } else if (parameterType == 0) {
        address = joinQuery(address, encodedPair(parameterName, link));
        if (!additional.isEmpty())
            address += QLatin1Char('&') + additional;
    } else {
        request.headers.set(parameterName.toUtf8(), link.toUtf8());
        for (const auto& [name, value] : extras)
            request.headers.set(name.toUtf8(), value.isBool()
                                                   ? QByteArray(value.toBool() ? "true" : "false")
                                                   : value.toString().toUtf8());
    }

    if (authParameterType == 1)
        body.insert(authParameterName, authParameterValue);
    else if (authParameterType == 0)
        address = joinQuery(address, encodedPair(authParameterName, authParameterValue));
    else
        request.headers.set(authParameterName.toUtf8(), authParameterValue.toUtf8());

    if (request.method == "POST" && !body.isEmpty()) {
        request.headers.set("Content-Type", "application/json");
        request.body = HttpBody::fromData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    request.url = address;

    const auto answer = send(request, 10);
    const auto [result, error] =
        shorteneranswers::custom2Link(answer, responseParameterType, responseParameterName);
    return done(result, error);
}

} // namespace sv
