#include "providers/hosts/CustomApiClient.h"

#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "platform/ServiceLink.h"
#include "providers/hosts/ResponseTemplate.h"
#include "store/ConnectionSecrets.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("Custom API");

APIUploadResult failed(Error error, const QString& message) {
    APIUploadResult r;
    r.error = std::move(error);
    r.failureMessage = message;
    return r;
}

// The members of a JSON object text, each value filled from the context (non-text values in
// their JSON text form); an empty map when the text is no object.
QList<QPair<QString, QString>> filledMembers(const QString& json, const QVariant& context) {
    QList<QPair<QString, QString>> out;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        out.append({it.key(), replaceResponsePlaceholders(responseValueText(it.value().toVariant()),
                                                          context)});
    return out;
}

} // namespace

CustomApiSettings CustomApiSettings::fromConnection(const Dict& c) {
    const auto text = [&c](const char* key) {
        return dict::getString(c, QString::fromLatin1(key));
    };
    CustomApiSettings s;
    s.requestUrl = text("requestUrl");
    s.requestMethod = text("requestMethod");
    s.requestContentType = text("requestContentType");
    s.requestFormField = text("requestFormField");
    s.requestHeader = text("requestHeader");
    s.requestBody = text("requestBody");
    s.responseContentType = text("responseContentType");
    s.responseUrl = text("responseUrl");
    s.deleteUrl = text("deleteUrl");
    s.basicUsername = text("basicUsername");
    Dict record = c;
    record.insert(QStringLiteral("uploadMethod"), QStringLiteral("api"));
    if (auto secret = ConnectionSecrets::standard().read(record); secret && *secret)
        s.basicPassword = **secret;
    return s;
}

CustomApiClient::CustomApiClient(CustomApiSettings settings)
    : m_settings(std::move(settings)) {}

void CustomApiClient::uploadFileWithPath(const QString& path, const QString& filename,
                                         std::function<void(const APIUploadResult&)> completion) {
    const CustomApiSettings& s = m_settings;
    if (s.requestContentType != QLatin1String("multipart/form-data")) {
        const QString message =
            QStringLiteral("The request type \"%1\" is not supported; choose multipart/form-data.")
                .arg(s.requestContentType);
        return completion(failed(Error{kDomain, 2, message, {}}, message));
    }
    const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(filename));
    QString url = s.requestUrl;
    url.replace(QLatin1String("%filename%"), encodedName);
    HttpRequest request(s.requestMethod.isEmpty() ? QByteArray("POST") : s.requestMethod.toUtf8(),
                        url);

    MultipartWriter form(MultipartWriter::generateBoundaryString());
    request.headers.set("Content-Type", form.contentType());
    const QVariant context = QVariantMap{{QStringLiteral("filename"), filename}};
    for (const auto& [name, value] : filledMembers(s.requestHeader, context)) {
        if (!isSafeHeaderValue(name) || !isSafeHeaderValue(value) || name.isEmpty()) {
            const QString message =
                QStringLiteral("The header \"%1\" holds a line break and was not sent.")
                    .arg(name.simplified());
            return completion(failed(Error{kDomain, 3, message, {}}, message));
        }
        request.headers.set(name.toUtf8(), value.toUtf8());
    }
    if (!s.basicUsername.isEmpty() && !s.basicPassword.isEmpty())
        request.headers.set(
            "Authorization",
            "Basic " +
                QStringLiteral("%1:%2").arg(s.basicUsername, s.basicPassword).toUtf8().toBase64());
    for (const auto& [name, value] : filledMembers(s.requestBody, context))
        form.addField(name, value);
    form.addFile(s.requestFormField, path, QFileInfo(path).fileName(), mime::mimeTypeForPath(path));
    auto body = form.body();
    if (!body)
        return completion(failed(body.error(), body.error().message));
    request.body = std::move(*body);
    auto self = shared_from_this();
    m_transfers.start(std::move(request), m_progress,
                      [self, completion](Result<HttpResponse> response) {
                          completion(self->mapAnswer(response));
                      });
}

APIUploadResult CustomApiClient::mapAnswer(const Result<HttpResponse>& response) const {
    const QByteArray body = response ? response->body : QByteArray();
    const QString raw = QString::fromUtf8(body);
    QVariant object;
    QString responseText = raw;
    if (!body.isEmpty()) {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
        if (parse.error == QJsonParseError::NoError && doc.isObject()) {
            object = doc.toVariant();
            const QVariantMap map = object.toMap();
            responseText = QStringLiteral("\n\n");
            for (auto it = map.begin(); it != map.end(); ++it)
                responseText +=
                    QStringLiteral("%1: %2\n").arg(it.key(), responseValueText(it.value()));
        } else if (parse.error == QJsonParseError::NoError && doc.isArray()) {
            object = doc.toVariant();
        }
    }
    if (response && response->status >= 300)
        return failed(
            Error{
                QStringLiteral("api"), 401, plainErrorDescription(QStringLiteral("api"), 401), {}},
            responseText);
    if (!response) {
        SV_LOG_ERROR(QStringLiteral("Custom API: Error while uploading to custom API: %1\n%2")
                         .arg(response.error().toString(), raw));
        return failed(response.error(),
                      responseText.isEmpty() ? response.error().message : responseText);
    }
    QString link;
    if (m_settings.responseContentType.toLower() == QLatin1String("json")) {
        SV_LOG_INFO(QStringLiteral("Custom API: %1").arg(m_settings.responseUrl));
        link = replaceResponsePlaceholders(m_settings.responseUrl, object);
        SV_LOG_INFO(QStringLiteral("Custom API: %1").arg(link));
        if (link.isEmpty()) {
            const QString message =
                QStringLiteral("Unable to replace placeholders in response URL.");
            return failed(Error{kDomain, 1, message, {}}, message);
        }
    } else {
        link = m_settings.responseUrl;
        link.replace(QLatin1String("%raw%"), raw);
        link.remove(QLatin1Char('\n'));
    }
    if (!servicelink::isAcceptable(link)) {
        const QString message = QStringLiteral("Response is not a URL:\n\n%1").arg(link);
        return failed(Error{kDomain, 1, message, {}}, message);
    }
    APIUploadResult r;
    r.link = link;
    r.rawBody = responseText;
    if (!m_settings.deleteUrl.isEmpty())
        r.deletion = replaceResponsePlaceholders(m_settings.deleteUrl, object);
    return r;
}

} // namespace sv
