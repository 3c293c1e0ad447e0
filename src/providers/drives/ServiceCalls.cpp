#include "providers/drives/ServiceCalls.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>

namespace sv {

namespace {

std::atomic<int> g_idleLimitSeconds{ServiceCalls::kIdleLimitSeconds};

HttpClientSettings withIdleLimit(int seconds) {
    HttpClientSettings s = HttpClientSettings::defaults();
    s.idleTimeoutSeconds = seconds;
    return s;
}

} // namespace

QString ServiceAnswer::bodyText() const {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    return decoder.hasError() ? QStringLiteral("-") : text;
}

QString ServiceAnswer::string(const QString& dottedPath) const {
    return object ? jsonAt(*object, dottedPath).toString() : QString();
}

bool ServiceAnswer::hasString(const QString& dottedPath) const {
    return object && jsonAt(*object, dottedPath).isString();
}

ServiceCalls::ServiceCalls()
    : m_client(withIdleLimit(idleLimitSeconds())) {}

int ServiceCalls::idleLimitSeconds() {
    return g_idleLimitSeconds.load();
}

void ServiceCalls::setIdleLimitSeconds(int seconds) {
    g_idleLimitSeconds = seconds > 0 ? seconds : kIdleLimitSeconds;
}

ServiceCalls::ServiceCalls(int idleLimitSeconds)
    : m_client(withIdleLimit(idleLimitSeconds)) {}

void ServiceCalls::prepare(HttpRequest& request, const Progress& progress) const {
    request.cancel = m_cancel;
    request.redirects = RedirectPolicy::Never;
    if (progress) {
        CancelToken cancel = m_cancel;
        request.progress = [progress, cancel](const TransferProgress& p) {
            if (p.uploadTotal <= 0 || p.uploaded <= 0)
                return true;
            if (!progress(p.uploaded, p.uploadTotal))
                cancel.cancel();
            return !cancel.isCancelled();
        };
    }
}

void ServiceCalls::send(HttpRequest request, Done done, Progress progress) {
    prepare(request, progress);
    m_client.performAsync(std::move(request),
                          [done](Result<HttpResponse> response) { done(read(response)); });
}

ServiceAnswer ServiceCalls::perform(HttpRequest request, Progress progress) {
    prepare(request, progress);
    return read(m_client.perform(request));
}

ServiceAnswer ServiceCalls::read(const Result<HttpResponse>& response) {
    ServiceAnswer a;
    if (!response) {
        a.transportError = response.error().message;
        return a;
    }
    a.responded = true;
    a.status = response->status;
    a.body = response->body;
    a.headers = response->headers;
    // No drive answers with a JSON object of this size; a larger body is not read as one (its
    // tree would cost several times its size).
    constexpr qsizetype kMaximumJsonBytes = qsizetype(16) << 20;
    if (a.body.size() > kMaximumJsonBytes)
        return a;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(a.body, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        a.object = doc.object();
    return a;
}

QJsonValue jsonAt(const QJsonObject& object, const QString& dottedPath) {
    QJsonValue v = object;
    for (const QString& step : dottedPath.split(QLatin1Char('.'))) {
        if (!v.isObject())
            return QJsonValue(QJsonValue::Undefined);
        v = v.toObject().value(step);
    }
    return v;
}

QString describedError(const Error& error) {
    if (!error.message.isEmpty())
        return error.message;
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)")
        .arg(error.domain)
        .arg(error.code);
}

bool isHeaderSafe(const QString& text) {
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace sv
