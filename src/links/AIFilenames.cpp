#include "links/AIFilenames.h"

#include "links/SKVRequestSigner.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/ExtendedAttributes.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/OutsideName.h"
#include "platform/PropertyList.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"
#include "store/services/NotificationHelper.h"
#include "store/services/RandomString.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

namespace sv::ai {

namespace {

QString setting(const char* key, const char* fallback) {
    const QString stored = UserDefaults::standard().stringForKey(QLatin1String(key));
    return stored.isEmpty() ? QString::fromLatin1(fallback) : stored;
}

QMutex& windowMutex() {
    static QMutex m;
    return m;
}
std::function<void(bool)>& windowHook() {
    static std::function<void(bool)> hook;
    return hook;
}
void showWindow(bool shown) {
    std::function<void(bool)> hook;
    {
        QMutexLocker l(&windowMutex());
        hook = windowHook();
    }
    if (hook)
        dispatch::mainOrNow([hook, shown] { hook(shown); });
}

void completeOnMain(const AIFilenameCompletion& completion, bool ok, const QString& path) {
    dispatch::main([completion, ok, path] {
        if (completion)
            completion(ok, path);
    });
}

void failureAlert(const QString& title, const QString& text) {
    Alert alert;
    alert.title = title;
    alert.text = text;
    alert.buttons = {QStringLiteral("Close")};
    alert.identifier = QStringLiteral("aiFailed");
    AlertService::shared()->show(alert);
}

// The alert for an error answer: the service's text verbatim, "See log file for details." for
// a member that is not usable text, nothing when there is no such member.
void explainFailure(const QString& title, const QJsonValue& detail, const QByteArray& body,
                    const QString& logLine) {
    if (detail.isUndefined())
        return;
    if (detail.isString() && !detail.toString().isEmpty()) {
        failureAlert(title, detail.toString());
        return;
    }
    SV_LOG_ERROR(logLine.arg(QString::fromUtf8(body)));
    failureAlert(title, QStringLiteral("See log file for details."));
}

HttpClient clientWithTimeout(int seconds) {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = seconds;
    settings.idleTimeoutSeconds = seconds;
    return HttpClient(settings);
}

// A failed transfer reads as status 0 without a body.
HttpResponse answerOrStatusZero(const Result<HttpResponse>& answer) {
    if (answer)
        return answer.value();
    SV_LOG_WARNING(QStringLiteral("AI request failed: %1").arg(answer.error().toString()));
    return HttpResponse();
}

QJsonObject jsonObject(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

// Name rules and rename on the main queue, then the completion.
void finishWithName(const QString& imagePath, const QString& format, const QString& answer,
                    const QString& description, const AIFilenameCompletion& completion) {
    dispatch::main([=] {
        const QString name = nameFromAnswer(answer, format);
        if (name.isEmpty()) {
            if (completion)
                completion(false, QString());
            return;
        }
        SV_LOG_INFO(QStringLiteral("New AI generated filename: %1.%2").arg(name, format));
        const Result<QString> moved = renameTo(imagePath, name, format, description);
        if (completion)
            completion(moved.ok(), moved.valueOr(QString()));
    });
}

} // namespace

QString serviceEndpoint() {
    return setting("aiFilenameServiceEndpoint", "https://ai.tezlo.link");
}

QString openAIEndpoint() {
    return setting("openAIApiEndpoint", "https://api.openai.com");
}

QString signingSecret() {
    // Shared with the service and given with the installation; never logged.
    const QString secret = setting("aiFilenameSigningSecret", "");
    if (secret.isEmpty())
        SV_LOG_WARNING(QStringLiteral("Skyvessel AI: no signing secret is configured "
                                      "(setting aiFilenameSigningSecret)"));
    return secret;
}

void setGeneratingWindow(std::function<void(bool shown)> window) {
    QMutexLocker l(&windowMutex());
    windowHook() = std::move(window);
}

QByteArray downscaledImage(const QString& path, ImageEncoding encoding) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull() || image.height() <= 0)
        return {};
    const int height = std::min(600, image.height());
    const float width = float(image.width()) * float(height) / float(image.height());
    const QImage scaled = image.scaled(std::max(1, int(width)), height, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation);
    // One JPEG pass at quality 50 keeps every request small.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 50);
    }
    if (encoding == ImageEncoding::Jpeg)
        return jpeg;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(jpeg, "JPEG").save(&buffer, "PNG");
    return png;
}

QString systemPrompt(bool descriptionForm) {
    const auto sp = [](int n) { return QString(n, QLatin1Char(' ')); };
    if (descriptionForm)
        return QStringLiteral("You analyze screenshots and return a strict JSON object.") + sp(20) +
               QStringLiteral("Rules:") + sp(8) +
               QStringLiteral("1. Describe only visible foreground content (windows, apps, "
                              "dialogs, UI).") +
               sp(8) +
               QStringLiteral("2. Ignore wallpaper, desktop background, icons, menu bars, and OS "
                              "names.") +
               sp(8) + QStringLiteral("3. If an application is visible, use its name.") + sp(8) +
               QStringLiteral("4. If a browser is visible, include the domain name (e.g., '") +
               QStringLiteral("wikipedia.org") + QStringLiteral("').") + sp(8) +
               QStringLiteral("5. Output only valid JSON. No extra text, no code fencing.") +
               sp(8) +
               QStringLiteral("6. Only call something a browser if a URL bar or domain is clearly "
                              "visible.") +
               sp(8) + QStringLiteral("7. JSON schema:") + sp(12) + QStringLiteral("{") + sp(10) +
               QStringLiteral("\"filename\": \"string (<=250 chars, lowercase, ascii, "
                              "dash-separated, no extension)\",") +
               sp(10) + QStringLiteral("\"description\": \"string (<=100 words, plain text)\"") +
               sp(8) + QStringLiteral("}") + sp(12) + QStringLiteral("Filename rules:") + sp(8) +
               QStringLiteral("- lowercase") + sp(8) + QStringLiteral("- ascii only") + sp(8) +
               QStringLiteral("- words separated by dashes") + sp(8) +
               QStringLiteral("- no file extension");
    return QStringLiteral("You analyze screenshots and generate a short, human-readable "
                          "description that can be used as a filename.") +
           sp(4) +
           QStringLiteral(
               "Rules:1. Describe only what is visible in the foreground (windows, dialogs, apps, "
               "alerts).2. Ignore desktop wallpaper, icons, docks, menu bars, system branding, "
               "and OS names.3. If an application is visible, use its name.4. If a browser is "
               "visible, include the domain name (e.g., '") +
           QStringLiteral("youtube.com") +
           QStringLiteral(
               "').5. Output only the filename string. No punctuation, no quotes, no "
               "explanation.6. Only call something a browser if a URL bar or domain is clearly "
               "visible.7. Filename rules:") +
           sp(3) + QStringLiteral("- all lowercase") + QChar(0x1C) + sp(3) +
           QStringLiteral("- ascii only") + sp(3) + QStringLiteral("- words separated by dashes") +
           sp(3) + QStringLiteral("- no file extension") + sp(3) +
           QStringLiteral("- max 250 characters");
}

QByteArray openAIRequestBody(const QByteArray& jpeg, bool highDetail, bool descriptionForm) {
    const QString dataUri =
        QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
    const QJsonObject image{
        {QStringLiteral("url"), dataUri},
        {QStringLiteral("detail"), highDetail ? QStringLiteral("high") : QStringLiteral("low")}};
    const QJsonArray content{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                    {QStringLiteral("text"),
                     QStringLiteral(
                         "What would be a suitable, descriptive filename for this screenshot?")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                    {QStringLiteral("image_url"), image}}};
    const QJsonObject body{
        {QStringLiteral("model"), QStringLiteral("gpt-5-nano")},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), systemPrompt(descriptionForm)}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), content}}}},
        {QStringLiteral("reasoning_effort"), QStringLiteral("low")}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QString sanitizeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        if (!QStringLiteral("/\\?%*|\"<>").contains(c))
            out.append(c);
    return out;
}

QString nameFromAnswer(const QString& answer, const QString& format) {
    QString name = answer.toLower();
    const qint64 choice =
        UserDefaults::standard().integerForKey(QStringLiteral("filenameSpaceReplacement"));
    name.replace(QLatin1Char(' '), choice == 1   ? QStringLiteral("_")
                                   : choice == 2 ? QStringLiteral("+")
                                                 : QStringLiteral("-"));
    // A model's answer is outside input: no control or direction character, no hidden name.
    name = outsideName(sanitizeFileName(name));
    if (name.isEmpty())
        return {};
    if (name.size() > 250)
        name.truncate(249);
    // The whole name, suffix and extension included, must fit the file system's 255 bytes.
    const qsizetype room = 255 - (QStringLiteral("-0000.") + format).toUtf8().size();
    while (!name.isEmpty() && name.toUtf8().size() > room)
        name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    if (name.isEmpty())
        return {};
    return name + QLatin1Char('-') + randomAlphanumericString(4);
}

Result<QString> renameTo(const QString& path, const QString& name, const QString& format,
                         const QString& description) {
    const QString folder = QFileInfo(path).absolutePath();
    QString target = QStringLiteral("%1/%2.%3").arg(folder, name, format);
    for (int attempt = 0;; ++attempt) {
        SV_LOG_INFO(QStringLiteral("moving %1 to %2").arg(path, target));
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                        QFile::encodeName(target).constData(), RENAME_NOREPLACE) == 0)
            break;
        const int error = errno;
        if (error == EEXIST && attempt < 5) {
            // Another file has this name: a new random suffix instead of replacing it.
            target =
                QStringLiteral("%1/%2-%3.%4")
                    .arg(folder, name.left(name.size() - 5), randomAlphanumericString(4), format);
            continue;
        }
        const QString reason = QString::fromLocal8Bit(strerror(error));
        SV_LOG_ERROR(
            QStringLiteral("Failed to move item from %1 to %2: %3").arg(path, target, reason));
        return makeError(QStringLiteral("AIFilenames"), error, reason);
    }
    if (!description.isEmpty()) {
        const QByteArray comment = plist::write(description, plist::Format::Binary);
        for (const char* attribute :
             {"com.apple.metadata:kMDItemComment", "com.apple.metadata:kMDItemFinderComment"})
            if (Status s =
                    ExtendedAttributes::setValue(QLatin1String(attribute), comment, target, false);
                !s)
                SV_LOG_ERROR(QStringLiteral("Failed to set spotlight metadata: %1")
                                 .arg(s.error().toString()));
    }
    return target;
}

void askSkyvesselAIForGeneratedFilename(const QString& imagePath, const QString& format,
                                        AIFilenameCompletion completion) {
    AppLogging::shared().track(QStringLiteral("ai_screenshot_skyvessel"));
    dispatch::global(dispatch::QoS::Default, [=] {
        const QByteArray png = downscaledImage(imagePath, ImageEncoding::Png);
        HttpRequest health("GET", serviceEndpoint() + QStringLiteral("/healthz"));
        health.headers.set("Accept", "application/json");
        const HttpResponse status = answerOrStatusZero(clientWithTimeout(5).perform(health));
        if (status.status != 200 ||
            jsonObject(status.body).value(QLatin1String("status")).toString() !=
                QLatin1String("ok")) {
            SV_LOG_WARNING(QStringLiteral("Skyvessel AI Service not available: %1, %2")
                               .arg(status.status)
                               .arg(QString::fromUtf8(status.body)));
            completeOnMain(completion, false, QString());
            return;
        }
        if (png.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("Skyvessel AI: cannot read the picture %1").arg(imagePath));
            completeOnMain(completion, false, QString());
            return;
        }

        const SKVRequestSigner signer(signingSecret());
        const HttpRequest request = signer.signedRequestWithUrl(
            serviceEndpoint() + QStringLiteral("/v1/filename"), "image/png", png);
        showWindow(true);
        QElapsedTimer timer;
        timer.start();
        const HttpResponse r = answerOrStatusZero(clientWithTimeout(30).perform(request));
        showWindow(false);
        SV_LOG_INFO(QStringLiteral("Skyvessel AI answered %1 after %2 s: %3")
                        .arg(r.status)
                        .arg(double(timer.elapsed()) / 1000.0)
                        .arg(QString::fromUtf8(r.body)));
        SV_LOG_INFO(
            QStringLiteral("Skyvessel AI Rate Limit Remaining: %1")
                .arg(QString::fromLatin1(r.headers.value("x-ratelimit-remaining").value_or("0"))));
        const QJsonObject answer = jsonObject(r.body);
        if (r.status == 200) {
            finishWithName(imagePath, format, answer.value(QLatin1String("filename")).toString(),
                           {}, completion);
            return;
        }
        if (r.status == 429) {
            NotificationHelper::notifyWithTitle(
                QStringLiteral("Skyvessel AI Rate Limit Exceeded"),
                QStringLiteral("Your daily rate limit of Skyvessel AI usage has been exceeded. "
                               "Screenshot naming is available again tomorrow."));
        } else if (r.status == 413) {
            SV_LOG_WARNING(QStringLiteral("Skyvessel AI request failed: image too large"));
        } else {
            const QJsonValue detail = answer.value(QLatin1String("detail"));
            const QByteArray body = r.body;
            dispatch::main([detail, body] {
                explainFailure(QStringLiteral("Request to Skyvessel AI failed"), detail, body,
                               QStringLiteral("Request to Skyvessel AI failed with response: %1"));
            });
        }
        completeOnMain(completion, false, QString());
    });
}

void askOpenAIForGeneratedFilename(const QString& imagePath, const QString& format,
                                   const QString& apiKey, AIFilenameCompletion completion) {
    AppLogging::shared().track(QStringLiteral("ai_screenshot"));
    const SecureDefaults& secure = SecureDefaults::standard();
    const bool descriptionForm =
        secure.boolForKey(QStringLiteral("screenshot_copy")) &&
        UserDefaults::standard().boolForKey(QStringLiteral("ai_screenshot_description"));
    const bool highDetail = secure.integerForKey(QStringLiteral("ai_screenshot_detail")) == 1;
    dispatch::global(dispatch::QoS::Default, [=] {
        const QByteArray jpeg = downscaledImage(imagePath, ImageEncoding::Jpeg);
        if (jpeg.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("Failed to generate JSON body for OpenAI request, "
                                        "aborting…"));
            completeOnMain(completion, false, QString());
            return;
        }
        HttpRequest request("POST", openAIEndpoint() + QStringLiteral("/v1/chat/completions"));
        request.headers.set("Authorization", QStringLiteral("Bearer %1").arg(apiKey).toUtf8());
        request.headers.set("Content-Type", "application/json");
        request.body = HttpBody::fromData(openAIRequestBody(jpeg, highDetail, descriptionForm));
        showWindow(true);
        QElapsedTimer timer;
        timer.start();
        const HttpResponse r = answerOrStatusZero(clientWithTimeout(120).perform(request));
        showWindow(false);
        SV_LOG_INFO(QStringLiteral("OpenAI Request finished: %1, %2, timing: %3")
                        .arg(r.status)
                        .arg(QString::fromUtf8(r.body))
                        .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 6));
        const QJsonObject answer = jsonObject(r.body);
        if (r.status != 200) {
            QJsonValue error = answer.value(QLatin1String("error"));
            if (error.isObject())
                error = error.toObject().value(QLatin1String("message"));
            const QByteArray body = r.body;
            dispatch::main([error, body] {
                explainFailure(QStringLiteral("Request to OpenAI failed"), error, body,
                               QStringLiteral("Request to OpenAI failed with response: %1"));
            });
            completeOnMain(completion, false, QString());
            return;
        }
        const QJsonValue choices = answer.value(QLatin1String("choices"));
        const QJsonValue message =
            choices.toArray().first().toObject().value(QLatin1String("message"));
        if (!choices.isArray() || !message.isObject()) {
            SV_LOG_ERROR(
                QStringLiteral("Failed to read OpenAI response %1").arg(QString::fromUtf8(r.body)));
            completeOnMain(completion, false, QString());
            return;
        }
        const QString content = message.toObject().value(QLatin1String("content")).toString();
        if (!descriptionForm) {
            finishWithName(imagePath, format, content, {}, completion);
            return;
        }
        const QJsonObject parsed = jsonObject(content.toUtf8());
        const QJsonValue filename = parsed.value(QLatin1String("filename"));
        if (!filename.isString()) {
            SV_LOG_ERROR(QStringLiteral("Failed to read OpenAI response, %1").arg(content));
            completeOnMain(completion, false, QString());
            return;
        }
        finishWithName(imagePath, format, filename.toString(),
                       parsed.value(QLatin1String("description")).toString(), completion);
    });
}

} // namespace sv::ai
