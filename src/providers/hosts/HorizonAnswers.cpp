#include "providers/hosts/HorizonAnswers.h"

#include "platform/ServiceLink.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>

namespace sv::horizonanswers {

QString Answer::dataString(const QString& key) const {
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!data.isObject())
        return {};
    const QJsonValue v = data.toObject().value(key);
    return v.isString() ? v.toString() : QString();
}

Answer readAnswer(const Result<HttpResponse>& response) {
    Answer a;
    if (!response)
        return a;
    a.responded = true;
    a.status = response->status;
    const QJsonDocument doc = QJsonDocument::fromJson(response->body);
    a.isObject = doc.isObject();
    a.object = doc.object();
    a.success = a.object.value(QStringLiteral("success")) == QJsonValue(true);
    const QJsonValue message = a.object.value(QStringLiteral("message"));
    if (message.isString())
        a.message = message.toString();
    return a;
}

std::optional<QString> uploadFailure(const Answer& a, const Result<HttpResponse>& response,
                                     bool bodyAsText) {
    const QString prefix = QStringLiteral("Failed to upload to Horizon: ");
    if (!a.responded)
        return prefix + QStringLiteral("No response");
    if (a.status != 200) {
        if (!bodyAsText)
            return prefix + (a.message.isNull() ? QStringLiteral("unknown response") : a.message);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(response->body);
        return prefix + (utf8.hasError() ? QStringLiteral("unknown response") : text);
    }
    if (!a.isObject)
        return QStringLiteral("Failed to parse response from Horizon");
    if (!a.success)
        return prefix + (a.message.isNull() ? QStringLiteral("unknown error") : a.message);
    return std::nullopt;
}

bool formsAddress(const QString& url) {
    for (const QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.scheme().isEmpty() && !parsed.host().isEmpty();
}

std::optional<QString> linksFailure(const QString& fileLink, const QString& deleteLink) {
    const auto foreign = [](const QString& link) {
        return !link.isEmpty() && !servicelink::isAcceptable(link);
    };
    if (!foreign(fileLink) && !foreign(deleteLink))
        return std::nullopt;
    return QStringLiteral("Failed to upload to Horizon: the answer holds no link");
}

} // namespace sv::horizonanswers
