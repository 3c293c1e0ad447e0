#include "links/ShortenerAnswers.h"

#include "platform/Log.h"
#include "platform/ServiceLink.h"

#include <QJsonDocument>

namespace sv::shorteneranswers {

namespace {

QString nonEmptyString(const QJsonObject& object, const char* key) {
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString findShortLink(const QJsonObject& answer) {
    QString found = nonEmptyString(answer, "shorturl");
    if (found.isEmpty())
        found = nonEmptyString(answer.value(QLatin1String("data")).toObject(), "url");
    if (found.isEmpty())
        SV_LOG_INFO(QStringLiteral("Unable to extract shortened URL: value for key 'shorturl' or "
                                   "'url' does not exist or is empty."));
    if (found.isEmpty()) {
        const QString bare = nonEmptyString(answer, "shortUrl");
        if (!bare.isEmpty())
            found = (answer.value(QLatin1String("https")).toBool() ? QStringLiteral("https://")
                                                                   : QStringLiteral("http://")) +
                    bare;
    }
    if (found.isEmpty())
        found = nonEmptyString(answer, "shortURL");
    if (found.isEmpty())
        found = nonEmptyString(answer, "link");
    if (found.isEmpty())
        found = nonEmptyString(answer.value(QLatin1String("data")).toObject(), "tiny_url");
    return found;
}

QString customLink(const QByteArray& body, const QString& link) {
    const QString text = QString::fromUtf8(body);
    SV_LOG_INFO(QStringLiteral("Custom shortener returned: %1").arg(text));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        SV_LOG_INFO(QStringLiteral("Unable to parse shortener reponse as json, assuming it's plain "
                                   "text now"));
        if (servicelink::isAcceptable(text))
            return text;
        SV_LOG_WARNING(QStringLiteral(
            "Response does not start with http:// or https://, so we finally failed"));
        return link;
    }
    const QString found = findShortLink(doc.object());
    if (!found.isEmpty() && !servicelink::isAcceptable(found)) {
        SV_LOG_WARNING(QStringLiteral("The shortener's answer holds no http(s) link"));
        return link;
    }
    return found.isEmpty() ? link : found;
}

std::pair<QString, QString> custom2Link(const Result<HttpResponse>& answer,
                                        qint64 responseParameterType,
                                        const QString& responseParameterName) {
    const QByteArray raw = answer ? answer.value().body : QByteArray();
    const QString text = QString::fromUtf8(raw);
    const auto done = [](const QString& result, const QString& error) {
        return std::pair<QString, QString>(result, error);
    };
    const auto jsonFailure = [&] {
        return done({}, QStringLiteral("Cannot find response in parameter name: %1.\nOriginal "
                                       "response: %2")
                            .arg(responseParameterName, text));
    };
    if (responseParameterType == 0 && !text.isEmpty()) {
        const int status = answer.value().status;
        if (status != 200 && status != 201)
            return jsonFailure();
        const QJsonObject top = QJsonDocument::fromJson(raw).object();
        const QJsonValue direct = top.value(responseParameterName);
        if (direct.isString() && !direct.toString().isEmpty())
            return servicelink::isAcceptable(direct.toString()) ? done(direct.toString(), {})
                                                                : jsonFailure();
        if (!responseParameterName.contains(QLatin1Char('.')))
            return jsonFailure();
        QJsonValue at = top;
        for (const QString& piece : responseParameterName.split(QLatin1Char('.'))) {
            const QJsonObject object = at.toObject();
            if (!at.isObject() || object.isEmpty() || !object.contains(piece))
                return jsonFailure();
            at = object.value(piece);
        }
        if (!at.isString())
            return jsonFailure();
        QString value = at.toString();
        if (!value.startsWith(QLatin1String("http")))
            value.prepend(QStringLiteral("http://"));
        return servicelink::isAcceptable(value) ? done(value, {}) : jsonFailure();
    }
    if (!text.isEmpty() && servicelink::isAcceptable(text))
        return done(text, {});
    SV_LOG_WARNING(QStringLiteral("Response: %1").arg(text));
    return done({},
                QStringLiteral("Cannot find response in plaintext response. Response was empty."));
}

QString tezloLink(const QByteArray& body, const QString& link, const QString& domain,
                  const QString& ownHost) {
    const QString text = QString::fromUtf8(body);
    SV_LOG_INFO(QStringLiteral("Short-link service returned: %1").arg(text));
    if (!servicelink::isAcceptable(text)) {
        SV_LOG_WARNING(QStringLiteral(
            "Response does not start with http:// or https://, so we finally failed"));
        return link;
    }
    if (domain.isEmpty() || domain == ownHost)
        return text;
    QString result = text;
    result.replace(QStringLiteral("https://") + ownHost, QStringLiteral("http://") + domain);
    return result;
}

} // namespace sv::shorteneranswers
