#include "fakes/FakeAIServices.h"

#include "platform/UserDefaults.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

namespace sv::test {

namespace {

FakeHttpResponse chatAnswerWith(const QString& content) {
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject body{
        {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                           {QStringLiteral("message"), message}}}}};
    return FakeHttpResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

FakeAIServices::FakeAIServices(QString secret, QString apiKey)
    : m_secret(std::move(secret))
    , m_apiKey(std::move(apiKey))
    , m_filenameAnswer(FakeHttpResponse::json(200, R"({"filename":"Terminal Window Build Log"})"))
    , m_chatAnswer(chatAnswerWith(QStringLiteral("editor showing main cpp"))) {}

bool FakeAIServices::start() {
    m_server.route("GET", "/healthz", [this](const FakeHttpRequest& r) {
        if (r.header("Accept") != QByteArray("application/json"))
            problem(QStringLiteral("health check without Accept: application/json"));
        std::lock_guard l(m_mutex);
        return m_healthy ? FakeHttpResponse::json(200, R"({"status":"ok"})")
                         : FakeHttpResponse::json(503, R"({"status":"down"})");
    });
    m_server.route("POST", "/v1/filename",
                   [this](const FakeHttpRequest& r) { return filename(r); });
    m_server.route("POST", "/v1/chat/completions",
                   [this](const FakeHttpRequest& r) { return chat(r); });
    return m_server.start();
}

void FakeAIServices::install() const {
    UserDefaults::standard().setString(QStringLiteral("aiFilenameServiceEndpoint"),
                                       m_server.baseUrl());
    UserDefaults::standard().setString(QStringLiteral("openAIApiEndpoint"), m_server.baseUrl());
}

void FakeAIServices::setFilenameAnswer(FakeHttpResponse answer) {
    std::lock_guard l(m_mutex);
    m_filenameAnswer = std::move(answer);
}

void FakeAIServices::setHealthy(bool healthy) {
    std::lock_guard l(m_mutex);
    m_healthy = healthy;
}

void FakeAIServices::setChatContent(const QString& content) {
    setChatAnswer(chatAnswerWith(content));
}

void FakeAIServices::setChatAnswer(FakeHttpResponse answer) {
    std::lock_guard l(m_mutex);
    m_chatAnswer = std::move(answer);
}

void FakeAIServices::setKeyCheckAnswer(FakeHttpResponse answer) {
    std::lock_guard l(m_mutex);
    m_keyCheckAnswer = std::move(answer);
}

int FakeAIServices::keyChecks() const {
    std::lock_guard l(m_mutex);
    return m_keyChecks;
}

QStringList FakeAIServices::problems() const {
    std::lock_guard l(m_mutex);
    return m_problems;
}

QByteArray FakeAIServices::lastChatBody() const {
    std::lock_guard l(m_mutex);
    return m_lastChatBody;
}

void FakeAIServices::problem(const QString& text) {
    std::lock_guard l(m_mutex);
    m_problems << text;
}

FakeHttpResponse FakeAIServices::filename(const FakeHttpRequest& r) {
    const QByteArray expected =
        QMessageAuthenticationCode::hash(r.body, m_secret.toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    if (r.header("X-Skyvessel-Signature") != expected) {
        problem(QStringLiteral("bad signature"));
        return FakeHttpResponse::json(401, R"({"detail":"Invalid signature"})");
    }
    if (r.header("Content-Type") != QByteArray("image/png") ||
        QImage::fromData(r.body, "PNG").isNull()) {
        problem(QStringLiteral("body is not a PNG"));
        return FakeHttpResponse::json(400, R"({"detail":"Expected a PNG"})");
    }
    if (QImage::fromData(r.body, "PNG").height() > 600)
        problem(QStringLiteral("picture higher than 600"));
    std::lock_guard l(m_mutex);
    return m_filenameAnswer;
}

FakeHttpResponse FakeAIServices::chat(const FakeHttpRequest& r) {
    {
        std::lock_guard l(m_mutex);
        m_lastChatBody = r.body;
    }
    if (r.body.isEmpty()) {
        std::lock_guard l(m_mutex);
        ++m_keyChecks;
        if (r.header("Content-Type") != QByteArray("application/json"))
            m_problems << QStringLiteral("key check without Content-Type: application/json");
        if (m_keyCheckAnswer)
            return *m_keyCheckAnswer;
    }
    if (r.header("Authorization") != QStringLiteral("Bearer %1").arg(m_apiKey).toUtf8()) {
        problem(QStringLiteral("bad Authorization"));
        return FakeHttpResponse::json(
            401,
            R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})");
    }
    if (r.body.isEmpty())
        return FakeHttpResponse::json(
            400, R"({"error":{"message":"We could not parse the JSON body of your request."}})");
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    const QJsonArray messages = body.value(QLatin1String("messages")).toArray();
    const QJsonArray parts = messages.at(1).toObject().value(QLatin1String("content")).toArray();
    const QString uri = parts.at(1)
                            .toObject()
                            .value(QLatin1String("image_url"))
                            .toObject()
                            .value(QLatin1String("url"))
                            .toString();
    if (r.header("Content-Type") != QByteArray("application/json") ||
        body.value(QLatin1String("model")).toString() != QLatin1String("gpt-5-nano") ||
        messages.size() != 2 ||
        messages.at(0).toObject().value(QLatin1String("role")).toString() !=
            QLatin1String("system") ||
        !uri.startsWith(QLatin1String("data:image/jpeg;base64,")) ||
        QImage::fromData(QByteArray::fromBase64(uri.mid(23).toLatin1()), "JPEG").isNull()) {
        problem(QStringLiteral("chat request of the wrong shape"));
        return FakeHttpResponse::json(400, R"({"error":{"message":"Bad request"}})");
    }
    std::lock_guard l(m_mutex);
    return m_chatAnswer;
}

} // namespace sv::test
