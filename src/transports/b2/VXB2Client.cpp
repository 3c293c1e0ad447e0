#include "transports/b2/VXB2Client.h"

#include "platform/AlertService.h"
#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/SecureDefaults.h"
#include "platform/ServiceLink.h"
#include "store/services/Digests.h"
#include "store/services/StringExtensions.h"
#include "transports/ProviderHosts.h"
#include "transports/b2/B2Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("VXB2Client");

QString withoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

Error statusError(const QString& text, int status) {
    return makeError(text, status, text);
}

// The SHA-1 of a byte range of a file, read in small pieces; nullopt when it cannot be read.
std::optional<QString> rangeSha1(const QString& path, qint64 offset, qint64 length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return std::nullopt;
    crypto::Digest digest(crypto::DigestAlgorithm::Sha1);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 left = length;
    while (left > 0) {
        const qint64 n = file.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        if (n <= 0)
            return std::nullopt;
        digest.update(buffer.constData(), n);
        left -= n;
    }
    return QString::fromLatin1(digest.final().toHex());
}

bool isTimeOut(const Error& error) {
    return error.domain == kHttpErrorDomain &&
           (error.code == HttpErrorTimedOut || error.code == HttpErrorCannotConnect ||
            error.code == HttpErrorCannotResolveHost);
}

HttpClient withIdleTimeout(const HttpClient& client, int seconds) {
    HttpClientSettings settings = client.settings();
    settings.idleTimeoutSeconds = seconds;
    settings.connectTimeoutSeconds = qMin(settings.connectTimeoutSeconds, qMax(seconds, 10));
    return HttpClient(settings);
}

QJsonObject jsonOf(const HttpResponse& response) {
    auto object = response.jsonObject();
    return object ? *object : QJsonObject();
}

} // namespace

VXB2Client& VXB2Client::sharedClient() {
    static VXB2Client* registry = new VXB2Client();
    return *registry;
}

B2Timings& VXB2Client::timings() {
    static B2Timings t;
    return t;
}

void VXB2Client::saveClient(std::shared_ptr<VXB2Client> client) {
    std::lock_guard lock(m_mutex);
    m_instances.push_back(std::move(client));
}

void VXB2Client::deleteClient(const std::shared_ptr<VXB2Client>& client) {
    if (!client)
        return;
    std::shared_ptr<VXB2Client> kept;
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find(m_instances.begin(), m_instances.end(), client);
        if (it == m_instances.end())
            return;
        kept = *it;
        m_instances.erase(it);
    }
    kept->cancelAllOperations();
    std::lock_guard lock(kept->m_mutex);
    kept->m_progressBlock = {};
}

bool VXB2Client::isRegistered(const VXB2Client* client) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [client](const auto& c) { return c.get() == client; });
}

void VXB2Client::removeFromRegistry() {
    sharedClient().deleteClient(shared_from_this());
}

void VXB2Client::cancelAllOperations() {
    m_cancel.cancel();
}

void VXB2Client::clientWithAccountId(const QString& accountId, const QString& applicationId,
                                     const QString& bucketId, const QString& bucketName,
                                     ClientCallback callback, HttpClient http) {
    std::shared_ptr<VXB2Client> client(new VXB2Client());
    client->m_http = withIdleTimeout(http, timings().requestIdleSeconds);
    client->m_accountId = withoutBlanks(accountId);
    client->m_applicationId = withoutBlanks(applicationId);
    client->m_bucketId = withoutBlanks(bucketId);
    if (bucketName.contains(QLatin1Char('/'))) {
        QStringList parts = bucketName.split(QLatin1Char('/'));
        client->m_bucketName = parts.takeFirst();
        client->m_bucketFolder = parts.join(QLatin1Char('/'));
    } else {
        client->m_bucketName = bucketName;
    }
    dispatch::global(dispatch::QoS::Low, [client, callback = std::move(callback)] {
        HttpRequest r("GET", providerhosts::value(providerhosts::b2ApiUrl()) +
                                 QStringLiteral("/b2api/v1/b2_authorize_account"));
        const QByteArray basic = QStringLiteral("%1:%2")
                                     .arg(client->m_accountId, client->m_applicationId)
                                     .toUtf8()
                                     .toBase64();
        r.headers.add("Authorization", "Basic " + basic);
        r.cancel = client->m_cancel;
        auto response = client->m_http.perform(r);
        if (!response) {
            SV_LOG_ERROR(
                QStringLiteral("Error while authorizing client: %1").arg(response.error().message));
            callback(nullptr, QString());
            return;
        }
        const QJsonObject json = jsonOf(*response);
        client->m_apiUrl = json.value(QStringLiteral("apiUrl")).toString();
        client->m_authToken = json.value(QStringLiteral("authorizationToken")).toString();
        client->m_downloadUrl = json.value(QStringLiteral("downloadUrl")).toString();
        client->m_recommendedPartSize =
            qint64(json.value(QStringLiteral("recommendedPartSize")).toDouble());
        // The links of uploads begin with the download address: one that is no http(s) link
        // makes the account unusable.
        if (!client->m_authToken.isEmpty() && !servicelink::isAcceptable(client->m_downloadUrl)) {
            SV_LOG_ERROR(QStringLiteral("Error while authorizing client: No download URL."));
            callback(nullptr, QStringLiteral("B2 returned no download URL for the account."));
            return;
        }
        if (!client->m_authToken.isEmpty()) {
            sharedClient().saveClient(client);
            callback(client, QString());
            return;
        }
        SV_LOG_ERROR(QStringLiteral("Error while authorizing client: No auth token."));
        callback(nullptr,
                 QStringLiteral("%1: %2").arg(json.value(QStringLiteral("code")).toString(),
                                              json.value(QStringLiteral("message")).toString()));
    });
}

QString VXB2Client::uploadUrlKey() const {
    return QStringLiteral("b2-uploadUrl-%1-%2").arg(m_accountId, m_bucketId);
}
QString VXB2Client::authTokenKey() const {
    return QStringLiteral("b2-authToken-%1-%2").arg(m_accountId, m_bucketId);
}
QString VXB2Client::timestampKey() const {
    return QStringLiteral("b2-timestamp-%1-%2").arg(m_accountId, m_bucketId);
}

QByteArray VXB2Client::encodedFileName(const QString& name) {
    return QUrl::toPercentEncoding(name, QByteArrayLiteral("/"));
}

QString VXB2Client::contentTypeFor(const QString& path) {
    const QString type = mime::mimeTypeForPath(QFileInfo(path).fileName());
    return type == mime::kDefaultMimeType ? QStringLiteral("binary/octet-stream") : type;
}

QString VXB2Client::linkForFileName(const QString& fileName, const QString& customDomain) const {
    const QString base =
        customDomain.isEmpty() ? m_downloadUrl : QStringLiteral("https://") + customDomain;
    QString encoded = StringExtensions::urlencode(fileName);
    if (m_strip)
        return QStringLiteral("%1/%2").arg(
            base, encoded.replace(QLatin1String("%2F"), QLatin1String("/")));
    if (!m_bucketFolder.isEmpty())
        encoded.replace(QLatin1String("%2F"), QLatin1String("/"));
    return QStringLiteral("%1/file/%2/%3").arg(base, m_bucketName, encoded);
}

HttpRequest VXB2Client::apiRequest(const QByteArray& method, const QString& url) const {
    HttpRequest r(method, url);
    r.headers.add("Authorization", m_authToken.toUtf8());
    r.cancel = m_cancel;
    return r;
}

Result<QJsonObject> VXB2Client::postJson(const QString& path, const QJsonObject& body) const {
    HttpRequest r = apiRequest("POST", m_apiUrl + path);
    r.headers.add("Content-Type", "application/json");
    r.body = HttpBody::fromData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto response = m_http.perform(r);
    if (!response)
        return response.error();
    QJsonObject json = jsonOf(*response);
    json.insert(QStringLiteral("__status"), response->status);
    return json;
}

Result<VXB2Client::Ticket> VXB2Client::requestUploadUrlAndAuthToken() {
    auto json = postJson(QStringLiteral("/b2api/v1/b2_get_upload_url"),
                         {{QStringLiteral("bucketId"), m_bucketId}});
    if (!json) {
        SV_LOG_ERROR(
            QStringLiteral("Error while requesting upload ticket: %1").arg(json.error().message));
        return json.error();
    }
    Ticket t{json->value(QStringLiteral("uploadUrl")).toString(),
             json->value(QStringLiteral("authorizationToken")).toString(),
             {}};
    if (t.url.isEmpty() || t.token.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Error while requesting upload ticket: %1")
                         .arg(json->value(QStringLiteral("message")).toString()));
        return statusError(b2texts::invalidTicket(),
                           json->value(QStringLiteral("__status")).toInt());
    }
    SV_LOG_INFO(QStringLiteral("Successfully aquired upload ticket from B2 (%1)").arg(t.url));
    SecureDefaults& secure = SecureDefaults::standard();
    secure.setString(uploadUrlKey(), t.url);
    secure.setString(authTokenKey(), t.token);
    secure.setObject(timestampKey(), QDateTime::currentDateTimeUtc());
    return t;
}

Result<VXB2Client::Ticket> VXB2Client::prepareLargeFile(const QString& fileName,
                                                        const QString& contentType) {
    auto started = postJson(QStringLiteral("/b2api/v1/b2_start_large_file"),
                            {{QStringLiteral("bucketId"), m_bucketId},
                             {QStringLiteral("fileName"), fileName},
                             {QStringLiteral("contentType"), contentType}});
    if (!started) {
        SV_LOG_ERROR(QStringLiteral("Error while requesting large upload ticket: %1")
                         .arg(started.error().message));
        return started.error();
    }
    const QString fileId = started->value(QStringLiteral("fileId")).toString();
    if (fileId.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Error while requesting upload ticket: %1")
                         .arg(started->value(QStringLiteral("message")).toString()));
        return statusError(b2texts::invalidTicket(),
                           started->value(QStringLiteral("__status")).toInt());
    }
    auto part = postJson(QStringLiteral("/b2api/v1/b2_get_upload_part_url"),
                         {{QStringLiteral("fileId"), fileId}});
    if (!part) {
        SV_LOG_ERROR(QStringLiteral("Error while requesting large upload URL: %1")
                         .arg(part.error().message));
        return part.error();
    }
    Ticket t{part->value(QStringLiteral("uploadUrl")).toString(),
             part->value(QStringLiteral("authorizationToken")).toString(), fileId};
    if (t.url.isEmpty() || t.token.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Error while requesting large upload URL: %1")
                         .arg(part->value(QStringLiteral("message")).toString()));
        return statusError(b2texts::invalidTicket(),
                           part->value(QStringLiteral("__status")).toInt());
    }
    SV_LOG_INFO(QStringLiteral("Successfully aquired large upload ticket from B2 (%1)").arg(t.url));
    return t;
}

void VXB2Client::uploadFileAtPath(const QString& path, const QString& filename,
                                  UploadCallback success, ProgressCallback progress,
                                  const QString& customDomain) {
    auto self = shared_from_this();
    dispatch::global(dispatch::QoS::Low, [self, path, filename, success, progress, customDomain] {
        self->uploadEntry(path, filename, success, progress, customDomain);
    });
}

void VXB2Client::uploadEntry(const QString& path, const QString& filename,
                             const UploadCallback& success, const ProgressCallback& progress,
                             const QString& customDomain) {
    const QString given = filename.isEmpty() ? QFileInfo(path).fileName() : filename;
    const QString storedName =
        m_bucketFolder.isEmpty() ? given : m_bucketFolder + QLatin1Char('/') + given;
    const qint64 size = QFileInfo(path).size();
    auto ticketFailure = [&](const Error& error) {
        B2UploadResult r;
        r.error = error;
        r.errorText = b2texts::ticketFailed(error.code);
        success(r);
    };

    if (m_recommendedPartSize > 0 && quint64(size) > quint64(m_recommendedPartSize)) {
        SV_LOG_INFO(QStringLiteral("B2: File size (%1) is larger than recommended file size (%2), "
                                   "uploading in parts...")
                        .arg(size)
                        .arg(m_recommendedPartSize));
        auto ticket = prepareLargeFile(storedName, contentTypeFor(path));
        if (!ticket)
            return ticketFailure(ticket.error());
        SV_LOG_INFO(QStringLiteral("Obtained new large file upload ticket from B2 (%1, %2)")
                        .arg(ticket->fileId, ticket->url));
        reallyUploadLargeFile(path, storedName, size, *ticket, success, progress, customDomain);
        return;
    }

    SecureDefaults& secure = SecureDefaults::standard();
    Ticket cached{secure.stringForKey(uploadUrlKey()), secure.stringForKey(authTokenKey()), {}};
    const QVariant stamp = secure.object(timestampKey());
    const QDateTime at = stamp.toDateTime();
    if (!cached.url.isEmpty() && !cached.token.isEmpty() && at.isValid() &&
        at.secsTo(QDateTime::currentDateTimeUtc()) < kTicketLifetimeSeconds) {
        SV_LOG_INFO(QStringLiteral("Using cached upload ticket for B2 (%1)").arg(cached.url));
        reallyUploadFile(path, storedName, cached, success, progress, customDomain);
        return;
    }
    auto ticket = requestUploadUrlAndAuthToken();
    if (!ticket)
        return ticketFailure(ticket.error());
    SV_LOG_INFO(QStringLiteral("Obtained new upload ticket from B2 (%1)").arg(ticket->url));
    reallyUploadFile(path, storedName, *ticket, success, progress, customDomain);
}

void VXB2Client::reportProgress(qint64 sentNow) {
    ProgressCallback block;
    {
        std::lock_guard lock(m_mutex);
        block = m_progressBlock;
    }
    const qint64 total = m_totalUploadSize.load();
    if (block && total > 0)
        block(double(m_actualUploadSize.load() + sentNow) / double(total));
}

void VXB2Client::reallyUploadFile(const QString& path, const QString& fileName,
                                  const Ticket& ticket, const UploadCallback& success,
                                  const ProgressCallback& progress, const QString& customDomain) {
    SV_LOG_INFO(QStringLiteral("Uploading to B2: (%1)").arg(ticket.url));
    {
        std::lock_guard lock(m_mutex);
        m_progressBlock = progress;
    }
    const QString name = fileName.isEmpty() ? QFileInfo(path).fileName() : fileName;
    const std::optional<QString> sha1 =
        path.isEmpty() ? std::nullopt : fileSHA1HexDigest(path, 256 * 1024);
    if (!sha1) {
        SV_LOG_ERROR(path.isEmpty()
                         ? QStringLiteral("Error while uploading file: %1 is null").arg(path)
                         : QStringLiteral("Error while uploading file: %1 sha1 is null").arg(path));
        removeFromRegistry();
        B2UploadResult r;
        r.error = makeError(kDomain, 0, b2texts::uploadFailed());
        r.errorText = b2texts::uploadFailed();
        success(r);
        return;
    }
    const qint64 size = QFileInfo(path).size();
    m_totalUploadSize = size;
    m_actualUploadSize = 0;
    const QString type = contentTypeFor(path);
    SV_LOG_INFO(
        QStringLiteral("Uploading file %1 with filename: %2, mimeType: %3, filesize: %4, sha1: %5")
            .arg(path, name, type)
            .arg(size)
            .arg(*sha1));
    HttpRequest r("POST", ticket.url);
    r.headers.add("Authorization", ticket.token.toUtf8());
    r.headers.add("X-Bz-File-Name", encodedFileName(name));
    r.headers.add("Content-Type", type.toUtf8());
    r.headers.add("Content-Length", QByteArray::number(size));
    r.headers.add("X-Bz-Content-Sha1", sha1->toLatin1());
    r.body = HttpBody::fromFile(path);
    r.cancel = m_cancel;
    r.progress = [this](const TransferProgress& p) {
        reportProgress(p.uploaded);
        return true;
    };
    auto response = m_http.perform(r);
    if (!response) {
        removeFromRegistry();
        SV_LOG_ERROR(
            QStringLiteral("Error while uploading file: %1").arg(response.error().message));
        B2UploadResult result;
        result.error = response.error();
        result.errorText = b2texts::uploadFailed();
        success(result);
        return;
    }
    const QJsonObject json = jsonOf(*response);
    const QString fileId = json.value(QStringLiteral("fileId")).toString();
    if (!fileId.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Successfully uploaded file: %1").arg(name));
        B2UploadResult result;
        result.fileName = json.value(QStringLiteral("fileName")).toString();
        result.fileId = fileId;
        result.link = linkForFileName(result.fileName, customDomain);
        result.directLink = result.link;
        success(result);
        return;
    }
    // The name without the folder: the retry puts the folder in front again.
    const QString given =
        m_bucketFolder.isEmpty() ? fileName : fileName.mid(m_bucketFolder.size() + 1);
    retryUpload(path, given, response->status, success, progress, customDomain);
}

void VXB2Client::retryUpload(const QString& path, const QString& filename, int status,
                             const UploadCallback& success, const ProgressCallback& progress,
                             const QString& customDomain) {
    SV_LOG_ERROR(QStringLiteral("Error while uploading file: HTTP %1").arg(status));
    SecureDefaults& secure = SecureDefaults::standard();
    secure.remove(uploadUrlKey());
    secure.remove(authTokenKey());
    secure.remove(timestampKey());
    if (m_retriedAlready) {
        removeFromRegistry();
        B2UploadResult result;
        result.errorText = b2texts::retryFailed(status);
        success(result);
        return;
    }
    m_retriedAlready = true;
    uploadEntry(path, filename, success, progress, customDomain);
}

VXB2Client::PartAnswer VXB2Client::askAboutTimedOutPart(const QString& file, qint64 part) {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<int> button;
    Alert alert;
    alert.identifier = QStringLiteral("b2.partTimedOut");
    alert.title = b2texts::partTimedOutTitle(file, part);
    alert.text = b2texts::partTimedOutText(file);
    alert.buttons = {b2texts::cancelButton(), b2texts::retryButton()};
    // The main thread only shows the question; this transfer thread waits for the answer.
    AlertService::shared()->show(alert, [&](const AlertResponse& response) {
        std::lock_guard lock(mutex);
        button = response.buttonIndex;
        answered.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return button.has_value(); });
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timings().retryDelayMs);
    while (std::chrono::steady_clock::now() < until && !m_cancel.isCancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return *button == 1 ? PartAnswer::Retry : PartAnswer::Cancel;
}

void VXB2Client::reallyUploadLargeFile(const QString& path, const QString& fileName, qint64 size,
                                       const Ticket& ticket, const UploadCallback& success,
                                       const ProgressCallback& progress,
                                       const QString& customDomain) {
    SV_LOG_INFO(QStringLiteral("Uploading large file to B2: (%1)").arg(ticket.url));
    {
        std::lock_guard lock(m_mutex);
        m_progressBlock = progress;
    }
    m_totalUploadSize = size;
    m_actualUploadSize = 0;
    const HttpClient parts = withIdleTimeout(m_http, timings().partIdleSeconds);
    const qint64 partSize = m_recommendedPartSize;
    const QString shownName = QFileInfo(path).fileName();
    qint64 offset = 0;
    qint64 partNumber = 1;
    QJsonArray digests;
    auto fail = [&](const Error& error, const QString& text) {
        removeFromRegistry();
        SV_LOG_ERROR(QStringLiteral("Error while uploading file part %1: %2")
                         .arg(partNumber)
                         .arg(error.message));
        B2UploadResult result;
        result.error = error;
        result.errorText = text;
        success(result);
    };
    while (offset < size) {
        const qint64 length = qMin(size - offset, partSize);
        const std::optional<QString> sha1 = rangeSha1(path, offset, length);
        if (!sha1)
            return fail(makeError(kDomain, 0, QStringLiteral("The file could not be read.")),
                        b2texts::uploadFailed());
        HttpRequest r("POST", ticket.url);
        r.headers.add("Authorization", ticket.token.toUtf8());
        r.headers.add("X-Bz-Content-Sha1", sha1->toLatin1());
        r.headers.add("X-Bz-Part-Number", QByteArray::number(partNumber));
        r.headers.add("Content-Length", QByteArray::number(length));
        r.body = HttpBody::fromFile(path, offset, length);
        r.cancel = m_cancel;
        r.progress = [this](const TransferProgress& p) {
            reportProgress(p.uploaded);
            return true;
        };
        SV_LOG_INFO(QStringLiteral("B2: Starting large file upload part %1").arg(partNumber));
        auto response = parts.perform(r);
        if (!response && isTimeOut(response.error()) && !m_cancel.isCancelled()) {
            SV_LOG_ERROR(QStringLiteral("B2: Time out for part %1: %2")
                             .arg(partNumber)
                             .arg(response.error().message));
            if (askAboutTimedOutPart(shownName, partNumber) == PartAnswer::Retry &&
                !m_cancel.isCancelled()) {
                SV_LOG_INFO(QStringLiteral("User chose to retry upload"));
                continue;
            }
            SV_LOG_INFO(QStringLiteral("User cancelled multipart upload"));
            return fail(response.error(), b2texts::cancelledByUser());
        }
        if (!response)
            return fail(response.error(), b2texts::uploadFailed());
        if (response->status != 200)
            return fail(makeError(kDomain, response->status,
                                  QStringLiteral("HTTP %1").arg(response->status)),
                        b2texts::uploadFailed());
        ++partNumber;
        offset += length;
        m_actualUploadSize = offset;
        digests.append(*sha1);
    }
    SV_LOG_INFO(QStringLiteral("B2: Large file upload completed, %1 / %2 bytes sent")
                    .arg(offset)
                    .arg(size));
    auto finished = postJson(
        QStringLiteral("/b2api/v1/b2_finish_large_file"),
        {{QStringLiteral("fileId"), ticket.fileId}, {QStringLiteral("partSha1Array"), digests}});
    if (!finished)
        return fail(finished.error(), b2texts::uploadFailed());
    const int status = finished->value(QStringLiteral("__status")).toInt();
    if (status != 200)
        return fail(makeError(kDomain, status, QStringLiteral("HTTP %1").arg(status)),
                    b2texts::uploadFailed());
    const QString fileId = finished->value(QStringLiteral("fileId")).toString();
    if (fileId.isEmpty()) {
        const QString given =
            m_bucketFolder.isEmpty() ? fileName : fileName.mid(m_bucketFolder.size() + 1);
        return retryUpload(path, given, status, success, progress, customDomain);
    }
    SV_LOG_INFO(QStringLiteral("Successfully uploaded file: %1").arg(fileName));
    B2UploadResult result;
    result.fileName = finished->value(QStringLiteral("fileName")).toString();
    result.fileId = fileId;
    result.link = linkForFileName(result.fileName, customDomain);
    result.directLink = result.link;
    success(result);
}

void VXB2Client::deleteFileWithIdentifier(const QString& fileId, const QString& fileName,
                                          DeleteCallback callback) {
    auto self = shared_from_this();
    dispatch::global(dispatch::QoS::Low, [self, fileId, fileName, callback] {
        auto json = self->postJson(
            QStringLiteral("/b2api/v1/b2_delete_file_version"),
            {{QStringLiteral("fileName"), fileName}, {QStringLiteral("fileId"), fileId}});
        if (!json) {
            self->removeFromRegistry();
            SV_LOG_ERROR(
                QStringLiteral("Error while deleting file from B2: %1").arg(json.error().message));
            callback(json.error(), b2texts::deleteFailed());
            return;
        }
        if (!json->value(QStringLiteral("fileId")).toString().isEmpty()) {
            callback(std::nullopt, QString());
            return;
        }
        self->removeFromRegistry();
        const QString message = json->value(QStringLiteral("message")).toString();
        SV_LOG_ERROR(QStringLiteral("Error while deleting file from B2: %1").arg(message));
        callback(makeError(QString(), -1, message),
                 b2texts::deleteFailed() + QStringLiteral(".\n\n") + message);
    });
}

} // namespace sv
