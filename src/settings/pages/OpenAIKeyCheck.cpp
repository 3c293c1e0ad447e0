#include "settings/pages/OpenAIKeyCheck.h"

#include "links/AIFilenames.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "settings/pages/ScreenshotsTexts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

namespace {

constexpr int kTimeoutSeconds = 10;

} // namespace

OpenAIKeyVerdict openAIKeyVerdict(int status, const QByteArray& body, const QString& key) {
    if (status != 401)
        return {};
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QLatin1String("error"));
    const QJsonValue message = error.toObject().value(QLatin1String("message"));
    if (message.isString() && !message.toString().isEmpty())
        return {false, message.toString()};
    // A refusal without a reason still says why the sheet stays open.
    QString logged = QString::fromUtf8(body);
    if (!key.isEmpty())
        logged.replace(key, QStringLiteral("********"));
    SV_LOG_ERROR(QStringLiteral("Request to OpenAI failed with response: %1").arg(logged));
    return {false, screenshotstexts::seeLogFile()};
}

OpenAIKeyVerdict checkOpenAIKey(const QString& key) {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = kTimeoutSeconds;
    settings.idleTimeoutSeconds = kTimeoutSeconds;
    HttpRequest request("POST", ai::openAIEndpoint() + QStringLiteral("/v1/chat/completions"));
    request.headers.set("Authorization", QStringLiteral("Bearer %1").arg(key).toUtf8());
    request.headers.set("Content-Type", "application/json");
    const Result<HttpResponse> answer = HttpClient(settings).perform(request);
    SV_LOG_INFO(QStringLiteral("OpenAI API Key validation completed: %1")
                    .arg(answer ? QStringLiteral("(null)") : answer.error().message));
    if (!answer)
        return {};
    return openAIKeyVerdict(answer.value().status, answer.value().body, key);
}

} // namespace sv
