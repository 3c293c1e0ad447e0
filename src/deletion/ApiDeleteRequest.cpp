#include "deletion/ApiDeleteRequest.h"

#include "platform/Log.h"
#include "platform/MultipartWriter.h"
#include "providers/hosts/HostTransfers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

// A member's value as the form or the header carries it: texts as they are, other values in
// their JSON form.
QString valueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        return value.toVariant().toString();
    }
}

ApiDeleteRequest refused(ApiDeleteRequest::Outcome outcome, const QString& problem) {
    ApiDeleteRequest r;
    r.outcome = outcome;
    r.problem = problem;
    return r;
}

} // namespace

std::optional<QString> ApiDeleteRequest::rawUrlPath(const QString& rawBody) {
    const QUrl url(rawBody.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

ApiDeleteRequest ApiDeleteRequest::build(const ApiDeleteSettings& s, QByteArray boundary) {
    ApiDeleteRequest r;
    r.request = HttpRequest(s.method.isEmpty() ? QByteArray("GET") : s.method.toUtf8(), s.url);

    if (!s.basicUsername.isEmpty() && !s.basicPassword.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Applying basic auth…"));
        r.request.headers.set(
            "Authorization",
            "Basic " +
                QStringLiteral("%1:%2").arg(s.basicUsername, s.basicPassword).toUtf8().toBase64());
    }

    if (!s.requestHeader.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Applying header data…"));
        const QJsonDocument headers = QJsonDocument::fromJson(s.requestHeader.toUtf8());
        if (headers.isObject()) {
            const QJsonObject members = headers.object();
            r.headerCount = int(members.size());
            SV_LOG_INFO(QStringLiteral("Found %1 headers").arg(members.size()));
            for (auto it = members.begin(); it != members.end(); ++it) {
                const QString value = valueText(it.value());
                if (it.key().isEmpty() || !isSafeHeaderValue(it.key()) || !isSafeHeaderValue(value))
                    return refused(Outcome::HeaderRefused,
                                   QStringLiteral("The header \"%1\" holds a line break and was "
                                                  "not sent.")
                                       .arg(it.key().simplified()));
                r.request.headers.set(it.key().toUtf8(), value.toUtf8());
            }
        }
    }

    if (s.deleteBody.isEmpty())
        return r;
    MultipartWriter form(boundary.isEmpty() ? MultipartWriter::generateBoundaryString()
                                            : std::move(boundary));
    r.request.headers.set("Content-Type", form.contentType());
    QJsonParseError parse{};
    const QJsonDocument body = QJsonDocument::fromJson(s.deleteBody.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return refused(Outcome::BodyNotParsed, parse.errorString());
    if (!body.isObject())
        return refused(Outcome::BodyNotParsed, QStringLiteral("the text is no JSON object"));
    const QJsonObject members = body.object();
    // Without a raw answer the placeholder stays as it is.
    const std::optional<QString> path = s.rawBody.isEmpty() ? std::nullopt : rawUrlPath(s.rawBody);
    for (auto it = members.begin(); it != members.end(); ++it) {
        const bool placeholder = it.value().isString() && it.value().toString() == kPlaceholder;
        if (placeholder && !path && !s.rawBody.isEmpty())
            SV_LOG_WARNING(QStringLiteral("API: the upload's answer holds no link; \"%1\" keeps "
                                          "its placeholder")
                               .arg(it.key()));
        form.addField(it.key(), placeholder && path ? *path : valueText(it.value()));
    }
    const Result<QByteArray> bytes = form.toBytes();
    r.request.body = HttpBody::fromData(bytes ? *bytes : QByteArray());
    return r;
}

} // namespace sv
