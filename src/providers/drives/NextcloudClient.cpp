#include "providers/drives/NextcloudClient.h"

#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "platform/UrlEncoding.h"
#include "providers/drives/NextcloudChunkedUpload.h"

#include <QFileInfo>
#include <QJsonObject>

namespace sv {

namespace {

QString field(const Dict& connection, const char* key) {
    return dict::getString(connection, QString::fromLatin1(key));
}

const QString kShareFailed = QStringLiteral("Failed to get share link for Nextcloud: %1");

} // namespace

NextcloudClient::NextcloudClient(Dict connection, std::optional<QString> password)
    : m_connection(std::move(connection))
    , m_password(std::move(password)) {}

webdav::Credentials NextcloudClient::credentials() const {
    return webdav::credentialsOf(m_connection, m_password);
}

QString NextcloudClient::server() const {
    return webdav::withoutTrailingSlash(field(m_connection, "webdav_server"));
}

QString NextcloudClient::filesBase() const {
    QString base = server() + QStringLiteral("/remote.php/dav/files/") +
                   webdav::encodedSegment(field(m_connection, "webdav_username"));
    const QString folder = webdav::encodedFolder(field(m_connection, "webdav_folder"));
    if (!folder.isEmpty())
        base += QLatin1Char('/') + folder;
    return base;
}

QString NextcloudClient::sharePath(const QString& fileName) const {
    const QStringList levels =
        field(m_connection, "webdav_folder").split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return levels.join(QLatin1Char('/')) + QLatin1Char('/') + fileName;
}

QByteArray NextcloudClient::shareBody(const QString& fileName) const {
    // Form-encoded: a "&" or "=" in the name stays inside the path's value.
    return url::buildQuery({{QStringLiteral("shareType"), QStringLiteral("3")},
                            {QStringLiteral("permissions"), QStringLiteral("1")},
                            {QStringLiteral("hideDownload"), QStringLiteral("0")},
                            {QStringLiteral("path"), sharePath(fileName)}});
}

void NextcloudClient::uploadFileAtPath(const QString& path, const PageUploadCompletion& completion,
                                       const PageProgressCallback& progress) {
    if (dict::getBool(m_connection, QStringLiteral("webdav_chunked")))
        return uploadFileAtPathChunked(path, completion, progress);
    const QString name = QFileInfo(path).fileName();
    if (!webdav::isSendableName(name)) {
        SV_LOG_ERROR(
            QStringLiteral("Nextcloud: the name \"%1\" cannot be a remote file name").arg(name));
        return webdav::fail(completion, webdav::kUploadFailed,
                            QStringLiteral("Failed to upload file to Nextcloud"));
    }
    const QString url = filesBase() + QLatin1Char('/') + webdav::encodedSegment(name);
    SV_LOG_INFO(QStringLiteral("Nextcloud: Using URL: %1").arg(url));

    webdav::Request r;
    r.verb = "PUT";
    r.url = url;
    r.contentType = webdav::mimeTypeForFileName(name, webdav::kDefaultMimeType).toUtf8();
    r.body = HttpBody::fromFile(path);
    r.events = webdav::stoppableProgress(progress);
    const webdav::Exchange sent = webdav::send(
        credentials(), r, QStringLiteral("Failed to upload to Nextcloud: %1").arg(url));
    if (!sent.completed)
        return webdav::fail(completion, webdav::kUploadFailed,
                            QStringLiteral("Failed to upload file to Nextcloud"));
    if (sent.status >= 300)
        return webdav::fail(completion, webdav::kUploadFailed,
                            QStringLiteral("Failed to upload file to Nextcloud: \n\n%1")
                                .arg(QString::fromUtf8(sent.body)));
    share(name, completion);
}

void NextcloudClient::share(const QString& fileName, const PageUploadCompletion& completion) const {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = 10;
    settings.idleTimeoutSeconds = 10;
    settings.followRedirects = false;
    const HttpClient client(settings);
    HttpRequest r("POST", webdav::normalisedUrl(
                              server() + QStringLiteral("/ocs/v2.php/apps/files_sharing/api/v1/"
                                                        "shares?format=json")));
    r.redirects = RedirectPolicy::Never;
    r.headers.add("Authorization", webdav::basicAuthorization(credentials()));
    r.headers.add("OCS-APIRequest", "true");
    r.headers.add("Content-Type", "application/x-www-form-urlencoded");
    r.headers.add("Cache-Control", "no-cache");
    r.body = HttpBody::fromData(shareBody(fileName));
    client.performAsync(std::move(r), [completion](Result<HttpResponse> answer) {
        const auto report = [completion](std::optional<QString> link, const QString& message) {
            dispatch::main([completion, link, message] {
                if (link)
                    webdav::succeed(completion, *link);
                else
                    webdav::fail(completion, webdav::kUploadFailed, message);
            });
        };
        const int status = answer ? answer->status : 0;
        if (status == 401)
            return report(std::nullopt,
                          QStringLiteral("Failed to get share link for Nextcloud: Access Denied"));
        if (!answer || status > 299) {
            SV_LOG_ERROR(
                QStringLiteral("Nextcloud: Share failed: %1")
                    .arg(answer ? QStringLiteral("HTTP %1").arg(status) : answer.error().message));
            return report(std::nullopt, kShareFailed.arg(status));
        }
        const QJsonObject data = answer->jsonObject()
                                     .valueOr(QJsonObject())
                                     .value(QStringLiteral("ocs"))
                                     .toObject()
                                     .value(QStringLiteral("data"))
                                     .toObject();
        const QString link = data.value(QStringLiteral("url")).toString();
        if (!servicelink::isAcceptable(link)) {
            SV_LOG_ERROR(QStringLiteral("Nextcloud: Share failed: %1")
                             .arg(QString::fromUtf8(answer->body.left(2000))));
            return report(std::nullopt, kShareFailed.arg(status));
        }
        report(link, {});
    });
}

void NextcloudClient::uploadFileAtPathChunked(const QString& path,
                                              const PageUploadCompletion& completion,
                                              const PageProgressCallback& progress) {
    NextcloudChunkedUpload::start(*this, path, completion, progress);
}

void NextcloudClient::cancelChunkedUploadForFilePath(const QString& path) {
    NextcloudChunkedUpload::cancel(*this, path);
}

void NextcloudClient::deleteFileWithIdentifier(const QString& identifier,
                                               const PageDeleteCompletion& completion) {
    const QString failed = QStringLiteral("Failed to delete file from Nextcloud");
    const auto relative = webdav::encodedRelativePath(identifier);
    if (!relative) {
        SV_LOG_ERROR(QStringLiteral("Nextcloud: \"%1\" cannot be a remote path").arg(identifier));
        return completion(webdav::failure(webdav::kDeleteFailed), failed);
    }
    webdav::Request r;
    r.verb = "DELETE";
    r.url = filesBase() + QLatin1Char('/') + *relative;
    const webdav::Exchange e = webdav::send(credentials(), r, QStringLiteral("Nextcloud DELETE"));
    if (!e.deletedAll())
        return completion(webdav::failure(webdav::kDeleteFailed), failed);
    completion(std::nullopt, {});
}

} // namespace sv
