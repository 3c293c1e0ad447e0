#include "providers/drives/GoogleDriveRestClient.h"

#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "providers/ClientCredentials.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/FormEncoding.h"
#include "providers/drives/ServiceAddress.h"
#include "providers/drives/TokenRefreshLock.h"
#include "store/VXCoreDataService.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

namespace sv {

namespace {

const QString kFolderError = QStringLiteral("Unable to create Skyvessel folder");
const QString kFolderMessage =
    QStringLiteral("Skyvessel was unable to create the Skyvessel folder in Google Drive.");
const QString kUploadError = QStringLiteral(
    "While uploading the file, an error occurred. Please check the log files for details.");
const QString kPermissionError =
    QStringLiteral("While setting the permissions for the uploaded file, an error occurred. "
                   "Please check the log files for details.");
const QString kUploadMessage =
    QStringLiteral("Skyvessel was unable to upload the file to Google Drive.");
const QString kRefreshError = QStringLiteral(
    "Unable to refresh Google Drive authentication token. This issue can occur when the refresh "
    "token has expired due to longer inactivity. Please re-setup the connection from the "
    "connection preferences to resolve this issue.");
const QString kDeleteError = QStringLiteral("Unable to delete file from Google Drive");

Error driveError(const QString& text) {
    return makeError(GoogleDriveRestClient::kErrorDomain, 0, text);
}
QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QString answerText(const ServiceAnswer& a) {
    return a.responded ? QStringLiteral("HTTP %1 %2").arg(a.status).arg(a.bodyText().left(2000))
                       : a.transportError;
}

} // namespace

struct GoogleDriveRestClient::Run {
    ProviderTaskRequest request;
    std::function<void(const ProviderTaskOutcome&)> completion;
    QString remoteName;

    void fail(const Error& error, const QString& message) const {
        completion(ProviderTaskOutcome::failure({}, message + QStringLiteral("\n\n") +
                                                        describedError(error)));
    }
};

GoogleDriveRestClient::GoogleDriveRestClient(Dict connection)
    : m_connection(std::move(connection)) {
    m_accessToken = stored(SecretKind::Primary);
}

QString GoogleDriveRestClient::clientId() {
    return driveaddresses::setting(driveaddresses::kGoogleDriveClientId);
}
QString GoogleDriveRestClient::clientSecret() {
    return clientcredentials::clientSecret(QStringLiteral("drive2"));
}

QString GoogleDriveRestClient::publicUrlWithFileId(const QString& fileId) {
    return driveaddresses::value(driveaddresses::googleDriveWeb()) + QStringLiteral("/open?id=") +
           QString::fromLatin1(QUrl::toPercentEncoding(fileId));
}

QString GoogleDriveRestClient::folderName() {
    return QStringLiteral("Skyvessel @ %1").arg(QSysInfo::machineHostName());
}

QJsonObject GoogleDriveRestClient::permissionBody(const Dict& connection) {
    const QString type =
        dict::getString(connection, QStringLiteral("googledrive_permissions_type"));
    const QString address =
        dict::getString(connection, QStringLiteral("googledrive_permissions_emaildomain"));
    QJsonObject body{{QStringLiteral("role"), QStringLiteral("reader")}};
    if (type.isEmpty() || type == QLatin1String("anyone")) {
        body.insert(QStringLiteral("type"), QStringLiteral("anyone"));
        body.insert(QStringLiteral("allowFileDiscovery"), QStringLiteral("0"));
    } else if (type == QLatin1String("user") || type == QLatin1String("group")) {
        body.insert(QStringLiteral("type"), type);
        body.insert(QStringLiteral("emailAddress"), address);
    } else if (type == QLatin1String("domain")) {
        body.insert(QStringLiteral("type"), type);
        body.insert(QStringLiteral("domain"), address);
    }
    return body;
}

QString GoogleDriveRestClient::stored(SecretKind kind) const {
    return ConnectionSecrets::standard().read(m_connection, kind).valueOr({}).value_or(QString());
}

void GoogleDriveRestClient::setSshUpload(std::shared_ptr<VXSSHUpload> upload) {
    m_upload = std::move(upload);
}

HttpRequest GoogleDriveRestClient::api(const QByteArray& method,
                                       const QString& pathAndQuery) const {
    HttpRequest r(method, driveaddresses::value(driveaddresses::googleDriveApi()) + pathAndQuery);
    r.headers.set("Authorization", "Bearer " + m_accessToken.toUtf8());
    return r;
}

void GoogleDriveRestClient::start(const ProviderTaskRequest& request,
                                  std::function<void(const ProviderTaskOutcome&)> completion) {
    auto run = std::make_shared<Run>();
    run->request = request;
    run->completion = std::move(completion);
    run->remoteName = request.extension.isEmpty()
                          ? request.name
                          : request.name + QLatin1Char('.') + request.extension;
    folderCheck(run);
}

void GoogleDriveRestClient::folderCheck(const std::shared_ptr<Run>& run) {
    const QString folder = dict::getString(m_connection, QStringLiteral("drive_folder"));
    if (folder.isEmpty())
        return createFolder(run);
    auto self = shared_from_this();
    m_calls.send(api("GET", QStringLiteral("/drive/v3/files/%1?fields=createdTime")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(folder)))),
                 [self, run](const ServiceAnswer& a) {
                     if (a.responded && a.status == 200)
                         return self->upload(run);
                     self->createFolder(run);
                 });
}

void GoogleDriveRestClient::createFolder(const std::shared_ptr<Run>& run) {
    const QByteArray boundary =
        "sv-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const QByteArray metadata =
        json({{QStringLiteral("name"), folderName()},
              {QStringLiteral("description"), QStringLiteral("Folder for Skyvessel uploads")},
              {QStringLiteral("mimeType"), QStringLiteral("application/vnd.google-apps.folder")}});
    HttpRequest r =
        HttpRequest("POST", driveaddresses::value(driveaddresses::googleDriveUpload()) +
                                QStringLiteral("/upload/drive/v3/files?uploadType=multipart"));
    r.headers.set("Authorization", "Bearer " + m_accessToken.toUtf8());
    r.headers.set("Content-Type", "multipart/related; boundary=" + boundary);
    r.body = HttpBody::fromData("--" + boundary +
                                "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" +
                                metadata + "\r\n--" + boundary + "--\r\n");
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run](const ServiceAnswer& a) {
        if (a.responded && a.status == 401 && !self->m_refreshedAuth) {
            return self->refresh([self, run](const Failure& error) {
                if (error)
                    return run->fail(*error, kFolderMessage);
                self->folderCheck(run);
            });
        }
        const QString id = a.string(QStringLiteral("id"));
        if (!a.responded || a.status != 200 || id.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("Google Drive: the upload folder could not be made: %1")
                             .arg(answerText(a)));
            return run->fail(driveError(kFolderError), kFolderMessage);
        }
        self->m_connection.insert(QStringLiteral("drive_folder"), id);
        const QString key = dict::getString(self->m_connection, QStringLiteral("key"));
        const Status saved =
            VXCoreDataService::sharedInstance().updateConnections([&](Dict& connections, QString&) {
                if (!connections.contains(key))
                    return Status(); // removed meanwhile: nothing to update
                Dict current = connections.value(key).toMap();
                current.insert(QStringLiteral("drive_folder"), id);
                connections.insert(key, current);
                return Status();
            });
        if (!saved)
            SV_LOG_ERROR(QStringLiteral("Google Drive: the folder id could not be stored: %1")
                             .arg(saved.error().message));
        self->upload(run);
    });
}

void GoogleDriveRestClient::upload(const std::shared_ptr<Run>& run) {
    const QString path = run->request.path;
    const QString mime = [&] {
        const QString m = mime::mimeTypeForExtension(QFileInfo(run->remoteName).suffix());
        return m.isEmpty() || m == QLatin1String("application/octet-stream")
                   ? QStringLiteral("binary/octet-stream")
                   : m;
    }();
    const qint64 size = QFileInfo(path).size();
    HttpRequest r("POST", driveaddresses::value(driveaddresses::googleDriveUpload()) +
                              QStringLiteral("/upload/drive/v3/files?uploadType=resumable"));
    r.headers.set("Authorization", "Bearer " + m_accessToken.toUtf8());
    r.headers.set("Content-Type", "application/json");
    r.headers.set("X-Upload-Content-Type", mime.toUtf8());
    r.headers.set("X-Upload-Content-Length", QByteArray::number(size));
    r.body = HttpBody::fromData(
        json({{QStringLiteral("name"), run->remoteName},
              {QStringLiteral("parents"),
               QJsonArray{dict::getString(m_connection, QStringLiteral("drive_folder"))}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run, path, mime, size](const ServiceAnswer& a) {
        const QString session =
            QString::fromUtf8(a.headers.value("Location").value_or(QByteArray()));
        const QUrl sessionUrl(session);
        if (!a.responded || a.status != 200 || session.isEmpty()) {
            SV_LOG_ERROR(
                QStringLiteral("Error while uploading to Google Drive: %1").arg(answerText(a)));
            return run->fail(driveError(kUploadError), kUploadMessage);
        }
        // The token goes with the file: only to the API's own hosts, as configured.
        if (!serviceaddress::isOnServiceOrigin(
                session, {driveaddresses::value(driveaddresses::googleDriveUpload()),
                          driveaddresses::value(driveaddresses::googleDriveApi())})) {
            SV_LOG_ERROR(QStringLiteral("Error while uploading to Google Drive: the upload "
                                        "session is not on Google Drive's host (%1://%2); "
                                        "nothing was sent there")
                             .arg(sessionUrl.scheme(), sessionUrl.host()));
            return run->fail(driveError(kUploadError), kUploadMessage);
        }
        // The session address lets anyone write the file: only its host goes to the log.
        SV_LOG_INFO(
            QStringLiteral("Google Drive: upload session opened on %1").arg(sessionUrl.host()));
        HttpRequest put("PUT", session);
        put.headers.set("Authorization", "Bearer " + self->m_accessToken.toUtf8());
        put.headers.set("Content-Type", mime.toUtf8());
        put.body = HttpBody::fromFile(path);
        ServiceCalls::Progress progress;
        if (run->request.progress) {
            ServiceProgressCallback report = run->request.progress;
            progress = [report, size](qint64 sent, qint64 total) {
                const qint64 all = total > 0 ? total : size;
                return all <= 0 || report(double(sent) / double(all));
            };
        }
        self->m_calls.send(
            std::move(put),
            [self, run](const ServiceAnswer& a) {
                const QString id = a.string(QStringLiteral("id"));
                if (!a.responded || (a.status != 200 && a.status != 201) || id.isEmpty()) {
                    SV_LOG_ERROR(QStringLiteral("Error while uploading to Google Drive: %1")
                                     .arg(answerText(a)));
                    return run->fail(driveError(kUploadError), kUploadMessage);
                }
                self->permission(run, id);
            },
            progress);
    });
}

void GoogleDriveRestClient::permission(const std::shared_ptr<Run>& run, const QString& fileId) {
    HttpRequest r = api("POST", QStringLiteral("/drive/v3/files/%1/permissions")
                                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId))));
    r.headers.set("Content-Type", "application/json");
    r.body = HttpBody::fromData(json(permissionBody(m_connection)));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run, fileId](const ServiceAnswer& a) {
        if (!a.responded || a.status != 200) {
            SV_LOG_ERROR(
                QStringLiteral("Error while uploading to Google Drive: %1").arg(answerText(a)));
            return run->fail(driveError(kPermissionError), kUploadMessage);
        }
        ProviderTaskOutcome o;
        o.success = true;
        o.link = publicUrlWithFileId(fileId);
        o.directLink = o.link;
        o.identifier = fileId;
        o.remotePath = run->remoteName;
        run->completion(o);
    });
}

void GoogleDriveRestClient::refresh(std::function<void(const Failure&)> then) {
    m_refreshedAuth = true;
    auto self = shared_from_this();
    // The refresh token is read once the connection's refresh lock is held: a refresh of another
    // upload or deletion may just have stored a new one.
    TokenRefreshLock::run(dict::getString(m_connection, QStringLiteral("key")),
                          [self, then](TokenRefreshLock::Release release) {
                              self->refreshHoldingLock([release, then](const Failure& error) {
                                  release();
                                  then(error);
                              });
                          });
}

void GoogleDriveRestClient::refreshHoldingLock(std::function<void(const Failure&)> then) {
    QList<QPair<QString, QString>> fields{{QStringLiteral("client_id"), clientId()}};
    if (const QString secret = clientSecret(); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    fields.append({QStringLiteral("refresh_token"), stored(SecretKind::Refresh)});
    fields.append({QStringLiteral("grant_type"), QStringLiteral("refresh_token")});
    HttpRequest r("POST", driveaddresses::value(driveaddresses::googleOAuth()) +
                              QStringLiteral("/oauth2/v4/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode(fields));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, then](const ServiceAnswer& a) {
        const QString access = a.string(QStringLiteral("access_token"));
        if (!a.responded || a.status != 200 || access.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("Google Drive: the token refresh failed: %1")
                             .arg(a.responded ? QStringLiteral("HTTP %1 %2")
                                                    .arg(a.status)
                                                    .arg(a.string(QStringLiteral("error")))
                                              : a.transportError));
            return then(driveError(kRefreshError));
        }
        ConnectionSecrets secrets = ConnectionSecrets::standard();
        Status saved = secrets.write(self->m_connection, access, SecretKind::Primary);
        const QString refresh = a.string(QStringLiteral("refresh_token"));
        if (saved && !refresh.isEmpty())
            saved = secrets.write(self->m_connection, refresh, SecretKind::Refresh);
        if (!saved)
            return then(makeError(kAppErrorDomain, -2,
                                  QStringLiteral("The renewed Google Drive access key could not "
                                                 "be stored in the keyring: %1")
                                      .arg(saved.error().message)));
        self->m_accessToken = access;
        then(std::nullopt);
    });
}

void GoogleDriveRestClient::deleteFileWithIdentifier(const QString& fileId, DeleteDone completion) {
    auto self = shared_from_this();
    m_calls.send(
        api("DELETE", QStringLiteral("/drive/v3/files/%1")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId)))),
        [self, fileId, completion](const ServiceAnswer& a) {
            if (a.responded && a.status == 204)
                return completion(std::nullopt, {});
            if (a.responded && a.status == 401 && !self->m_refreshedAuth)
                return self->refresh([self, fileId, completion](const Failure& error) {
                    if (error)
                        return completion(error, error->message);
                    self->deleteFileWithIdentifier(fileId, completion);
                });
            SV_LOG_ERROR(
                QStringLiteral("Google Drive: the deletion failed: %1").arg(answerText(a)));
            // The status is the error's code (404: the file is not there any more); the
            // service's own words, when it sent some, are the message.
            const QString said = a.string(QStringLiteral("error.message"));
            completion(makeError(kErrorDomain, a.responded ? a.status : 0,
                                 said.isEmpty() ? kDeleteError : said),
                       said);
        });
}

} // namespace sv
