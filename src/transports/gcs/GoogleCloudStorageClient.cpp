#include "transports/gcs/GoogleCloudStorageClient.h"

#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/RsaSigner.h"
#include "transports/ProviderHosts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString encodedPath(const QString& name) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}

QString encodedComponent(const QString& name) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// The service's own words about a refused request, when it gave them.
QString serverMessage(const HttpResponse& response) {
    const QJsonObject json = QJsonDocument::fromJson(response.body).object();
    const QJsonValue error = json.value(QStringLiteral("error"));
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString();
    if (error.isString())
        return json.value(QStringLiteral("error_description")).toString(error.toString());
    return {};
}

} // namespace

GoogleCloudStorageClient::GoogleCloudStorageClient(const Dict& connection, HttpClient http)
    : m_http(std::move(http))
    , m_bucketName(dict::getString(connection, QStringLiteral("bucketName")))
    , m_privateKey(dict::getString(connection, QStringLiteral("privateKeyBookmarkUrl"))) {}

Error GoogleCloudStorageClient::failure(const QString& domain, const QString& message,
                                        const QString& detail) const {
    SV_LOG_ERROR(QStringLiteral("Google Cloud Storage: %1: %2").arg(message, detail));
    return makeError(domain, 0, message, {{QStringLiteral("detail"), detail}});
}

Result<QByteArray> GoogleCloudStorageClient::assertion(const QByteArray& keyJson,
                                                       const QString& audience,
                                                       const QDateTime& now) {
    const QJsonObject key = QJsonDocument::fromJson(keyJson).object();
    const QString email = key.value(QStringLiteral("client_email")).toString();
    const QByteArray pem = key.value(QStringLiteral("private_key")).toString().toUtf8();
    if (email.isEmpty() || pem.isEmpty())
        return makeError(kTokenFailed, 0, kTokenFailed,
                         {{QStringLiteral("detail"),
                           QStringLiteral("the key file has no client_email or private_key")}});
    const qint64 iat = now.toSecsSinceEpoch();
    const QByteArray header = base64Url(R"({"alg":"RS256","typ":"JWT"})");
    QJsonObject claims{
        {QStringLiteral("iss"), email},
        {QStringLiteral("scope"), QStringLiteral("https://www.googleapis.com/auth/cloud-platform")},
        {QStringLiteral("aud"), audience},
        {QStringLiteral("iat"), iat},
        {QStringLiteral("exp"), iat + 3600}};
    const QByteArray signingInput =
        header + '.' + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    auto signature = crypto::rsaSha256Sign(pem, signingInput);
    if (!signature)
        return makeError(kTokenFailed, 0, kTokenFailed,
                         {{QStringLiteral("detail"), signature.error().message}});
    return signingInput + '.' + base64Url(*signature);
}

Result<QString> GoogleCloudStorageClient::obtainAccessToken() {
    QFile file(m_privateKey);
    if (m_privateKey.isEmpty() || !file.open(QIODevice::ReadOnly))
        return failure(kReadKeyFailed, kReadKeyFailed, m_privateKey);
    const QByteArray keyJson = file.readAll();
    const QString tokenUrl = providerhosts::value(providerhosts::googleTokenUrl());
    auto jwt = assertion(keyJson, tokenUrl);
    if (!jwt)
        return failure(kTokenFailed, kTokenFailed,
                       jwt.error().info.value(QStringLiteral("detail")).toString());
    HttpClientSettings settings = m_http.settings();
    settings.connectTimeoutSeconds = 5;
    HttpRequest r("POST", tokenUrl, {{"Content-Type", "application/x-www-form-urlencoded"}},
                  HttpBody::fromData("grant_type=" +
                                     QUrl::toPercentEncoding(QStringLiteral(
                                         "urn:ietf:params:oauth:grant-type:jwt-bearer")) +
                                     "&assertion=" + *jwt));
    auto response = HttpClient(settings).perform(r);
    if (!response)
        return failure(kTokenFailed, kTokenFailed, response.error().message);
    const QString token = QJsonDocument::fromJson(response->body)
                              .object()
                              .value(QStringLiteral("access_token"))
                              .toString();
    if (!response->isSuccess() || token.isEmpty())
        return failure(
            kTokenFailed, kTokenFailed,
            QStringLiteral("HTTP %1 %2").arg(response->status).arg(serverMessage(*response)));
    m_accessToken = token;
    return token;
}

QString GoogleCloudStorageClient::publicUrl(const QString& bucket, const QString& name,
                                            const QString& alias) {
    if (!alias.isEmpty())
        return alias + QLatin1Char('/') + encodedPath(name);
    return QStringLiteral("%1/%2/%3")
        .arg(providerhosts::value(providerhosts::googleStorageUrl()), encodedComponent(bucket),
             encodedPath(name));
}

QString GoogleCloudStorageClient::MIMETypeFileName(const QString& fileName,
                                                   const QString& defaultMimeType) {
    const QString type = mime::mimeTypeForPath(fileName);
    return type == mime::kDefaultMimeType ? defaultMimeType : type;
}

PageClientUploadResult GoogleCloudStorageClient::uploadFileAtPath(const QString& path,
                                                                  const Progress& progress,
                                                                  const QString& alias,
                                                                  const QString& overrideFilename) {
    PageClientUploadResult result;
    auto token = obtainAccessToken();
    if (!token) {
        result.error = token.error();
        result.message = token.error().message;
        return result;
    }
    const QString name = overrideFilename.isEmpty() ? QFileInfo(path).fileName() : overrideFilename;
    const QString url = QStringLiteral("%1/upload/storage/v1/b/%2/o?uploadType=media&name=%3")
                            .arg(providerhosts::value(providerhosts::googleApisUrl()),
                                 encodedComponent(m_bucketName), encodedComponent(name));
    HttpRequest r("POST", url);
    r.headers.add("Authorization", "Bearer " + token->toUtf8());
    r.headers.add("Content-Type", MIMETypeFileName(QFileInfo(path).fileName(),
                                                   QStringLiteral("binary/octet-stream"))
                                      .toUtf8());
    r.body = HttpBody::fromFile(path);
    r.progress = [progress](const TransferProgress& p) {
        if (!progress || p.uploadTotal <= 0)
            return true;
        return progress(double(p.uploaded) / double(p.uploadTotal));
    };
    auto response = m_http.perform(r);
    QString detail;
    if (!response)
        detail = response.error().message;
    else if (response->status != 200)
        detail = QStringLiteral("HTTP %1 %2")
                     .arg(response->status)
                     .arg(serverMessage(*response))
                     .trimmed();
    if (!detail.isEmpty()) {
        result.error = failure(kUploadFailed, kUploadFailedMessage, detail);
        result.message = kUploadFailedMessage;
        return result;
    }
    const QJsonObject json = QJsonDocument::fromJson(response->body).object();
    result.url = publicUrl(json.value(QStringLiteral("bucket")).toString(),
                           json.value(QStringLiteral("name")).toString(), alias);
    result.directUrl = result.url;
    return result;
}

PageClientUploadResult GoogleCloudStorageClient::uploadFileAtPathWithLandingPage(
    const QString& path, const QString& landingPage, const QString& identifier,
    const Progress& progress, const QString& alias) {
    PageClientUploadResult page = uploadFileAtPath(landingPage, progress, alias, identifier);
    if (page.failed())
        return page;
    PageClientUploadResult file = uploadFileAtPath(
        path, progress, alias, identifier + QLatin1Char('/') + QFileInfo(path).fileName());
    if (!file.failed())
        file.url = page.url;
    return file;
}

PageClientDeleteResult
GoogleCloudStorageClient::deleteFileWithIdentifier(const QString& objectName) {
    PageClientDeleteResult result;
    auto token = obtainAccessToken();
    if (!token) {
        result.error = token.error();
        result.message = token.error().message;
        return result;
    }
    HttpRequest r("DELETE", QStringLiteral("%1/%2/%3")
                                .arg(providerhosts::value(providerhosts::googleStorageUrl()),
                                     encodedComponent(m_bucketName), encodedPath(objectName)));
    r.headers.add("Authorization", "Bearer " + token->toUtf8());
    auto response = m_http.perform(r);
    if (response && response->status == 204)
        return result;
    const QString detail =
        response ? QStringLiteral("HTTP %1 %2").arg(response->status).arg(serverMessage(*response))
                 : response.error().message;
    result.error = failure(kDeleteFailed, kDeleteFailedMessage, detail);
    result.message = kDeleteFailedMessage;
    return result;
}

} // namespace sv
