#include "providers/drives/BoxClient.h"

#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "platform/ServiceLink.h"
#include "providers/ClientCredentials.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/FormEncoding.h"
#include "providers/drives/ServiceAddress.h"
#include "providers/drives/TokenRefreshLock.h"
#include "store/ConnectionSecrets.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <array>
#include <mutex>
#include <vector>

namespace sv {

namespace {

const QString kBox = QStringLiteral("box");

Error noToken() {
    return makeError(kAppErrorDomain, -1, QStringLiteral("No Box token available."));
}
Error unauthorized() {
    return makeError(kBox, 401, {});
}
Error statusError(int status, const QString& text = {}) {
    return makeError(kAppErrorDomain, status, text);
}
// An answer's error: the transport's, 401, or a status above 299; none for a success.
BoxClient::Failure failureOf(const ServiceAnswer& a) {
    if (!a.responded)
        return makeError(kAppErrorDomain, -1001,
                         a.transportError.isEmpty() ? QStringLiteral("The request was cancelled.")
                                                    : a.transportError);
    if (a.status == 401)
        return unauthorized();
    if (a.status > 299)
        return statusError(a.status);
    return std::nullopt;
}
QString firstEntryId(const ServiceAnswer& a) {
    if (!a.object)
        return {};
    const QJsonValue id =
        a.object->value(QStringLiteral("entries")).toArray().at(0).toObject().value("id");
    return id.isString() ? id.toString()
                         : (id.isDouble() ? QString::number(id.toInteger()) : QString());
}
QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QString logBody(const ServiceAnswer& a) {
    return a.object ? QString::fromUtf8(json(*a.object)) : QStringLiteral("(none)");
}

} // namespace

// One upload session's parts. Two buffers take turns: while a part is sent from one, the next
// is read into the other and hashed, so the file is read once and the hashing runs beside the
// sending. The next step waits for both the part's answer and the next part (`waiting`).
struct BoxClient::SessionRun {
    struct Part {
        int buffer = 0;
        qint64 offset = 0;
        qint64 length = 0;
        QByteArray digest; // SHA-1, base64
        std::optional<Error> error;
    };
    QString path;
    qint64 fileSize = 0;
    Session session;
    ValueDone completion;
    qint64 partNumber = 1;
    qint64 offset = 0;
    QJsonArray parts;
    crypto::Digest whole{crypto::DigestAlgorithm::Sha1};
    std::array<std::vector<char>, 2> buffers;
    std::mutex mutex;
    int waiting = 0;
    Part ready;
    bool ended = false;
};

BoxClient::BoxClient(QString token, QString refreshToken)
    : m_token(std::move(token))
    , m_refreshToken(std::move(refreshToken)) {}

QString BoxClient::clientId() {
    return driveaddresses::setting(driveaddresses::kBoxClientId);
}
QString BoxClient::clientSecret() {
    return clientcredentials::clientSecret(QStringLiteral("box"));
}

HttpRequest BoxClient::withToken(HttpRequest request) const {
    request.headers.set("Authorization", "Bearer " + m_token.toUtf8());
    return request;
}

HttpRequest BoxClient::api(const QByteArray& method, const QString& pathAndQuery) const {
    return withToken(HttpRequest(method, driveaddresses::value(driveaddresses::boxApi()) +
                                             QStringLiteral("/2.0") + pathAndQuery));
}

HttpRequest BoxClient::upload(const QByteArray& method, const QString& path) const {
    return withToken(
        HttpRequest(method, driveaddresses::value(driveaddresses::boxUpload()) + path));
}

bool BoxClient::refuseWithoutToken(const std::function<void(const Failure&)>& fail) const {
    if (!m_token.isEmpty())
        return false;
    fail(noToken());
    return true;
}

HttpRequest BoxClient::tokenRequest(const QList<QPair<QString, QString>>& fields) {
    HttpRequest r("POST", driveaddresses::value(driveaddresses::boxApi()) +
                              QStringLiteral("/oauth2/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode(fields));
    return r;
}

void BoxClient::sendToken(HttpRequest request, TokenDone completion) {
    // The token requests need no client of their own; one call set serves the request.
    auto calls = std::make_shared<ServiceCalls>();
    calls->send(std::move(request), [calls, completion](const ServiceAnswer& a) {
        if (!a.responded)
            return completion(makeError(kAppErrorDomain, -1001, a.transportError), {}, {});
        const QString access = a.string(QStringLiteral("access_token"));
        const QString refresh = a.string(QStringLiteral("refresh_token"));
        if (a.status < 200 || a.status > 299 || access.isEmpty() || refresh.isEmpty()) {
            const QString detail = a.string(QStringLiteral("error_description"));
            return completion(
                makeError(kBox, a.status,
                          detail.isEmpty()
                              ? QStringLiteral("Box did not hand out an access key (HTTP %1). "
                                               "Please sign in to Box again.")
                                    .arg(a.status)
                              : QStringLiteral("Box did not hand out an access key (HTTP %1: %2). "
                                               "Please sign in to Box again.")
                                    .arg(a.status)
                                    .arg(detail)),
                {}, {});
        }
        completion(std::nullopt, access, refresh);
    });
}

void BoxClient::code(const QString& authorizationCode, TokenDone completion) {
    sendToken(tokenRequest({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                            {QStringLiteral("code"), authorizationCode},
                            {QStringLiteral("client_id"), clientId()},
                            {QStringLiteral("client_secret"), clientSecret()}}),
              std::move(completion));
}

void BoxClient::me(ValueDone completion) {
    auto self = shared_from_this();
    m_calls.send(api("GET", QStringLiteral("/users/me")),
                 [self, completion](const ServiceAnswer& a) {
                     if (!a.responded)
                         return completion(failureOf(a), {});
                     completion(std::nullopt, a.string(QStringLiteral("login")));
                 });
}

void BoxClient::refreshTokenWithCompletionHandler(TokenDone completion) {
    sendToken(tokenRequest({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                            {QStringLiteral("refresh_token"), m_refreshToken},
                            {QStringLiteral("client_id"), clientId()},
                            {QStringLiteral("client_secret"), clientSecret()}}),
              std::move(completion));
}

void BoxClient::refreshTokenWithConnectionId(const QString& connectionKey, Done completion) {
    auto self = shared_from_this();
    TokenRefreshLock::run(connectionKey, [self, connectionKey,
                                          completion](TokenRefreshLock::Release release) {
        const Dict record{{QStringLiteral("key"), connectionKey},
                          {QStringLiteral("uploadMethod"), kBox}};
        // A refresh that held the lock before this one has retired the token this client was
        // made with: the stored one is the one to send.
        if (const QString stored = TokenRefreshLock::storedRefreshToken(record); !stored.isEmpty())
            self->m_refreshToken = stored;
        self->refreshTokenWithCompletionHandler(
            [self, record, completion, release](const Failure& error, const QString& access,
                                                const QString& refresh) {
                const Failure outcome = [&]() -> Failure {
                    if (error) {
                        SV_LOG_ERROR(QStringLiteral("Box: Error while refreshing the token: %1")
                                         .arg(error->toString()));
                        return error;
                    }
                    self->m_token = access;
                    self->m_refreshToken = refresh;
                    return TokenRefreshLock::storeRenewedTokens(record, access, refresh,
                                                                QStringLiteral("Box"));
                }();
                release();
                completion(outcome);
            });
    });
}

void BoxClient::drive(ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    HttpRequest r = api("POST", QStringLiteral("/folders"));
    r.headers.set("Content-Type", "application/json");
    r.body =
        HttpBody::fromData(json({{"name", "Skyvessel"}, {"parent", QJsonObject{{"id", "0"}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        if (a.responded && a.status == 401)
            return completion(unauthorized(), {});
        QString id;
        if (a.object) {
            if (a.string(QStringLiteral("code")) == QLatin1String("item_name_in_use"))
                id = jsonAt(*a.object, QStringLiteral("context_info.conflicts"))
                         .toArray()
                         .at(0)
                         .toObject()
                         .value(QStringLiteral("id"))
                         .toString();
            else
                id = a.string(QStringLiteral("id"));
        }
        completion(a.responded ? std::nullopt : failureOf(a), id);
    });
}

ServiceCalls::Progress BoxClient::bodyProgress() {
    std::weak_ptr<BoxClient> weak = weak_from_this();
    return [weak](qint64 sent, qint64) {
        auto self = weak.lock();
        if (!self || !self->m_progress || self->m_totalUploadSize <= 0)
            return true;
        self->m_progress(double(sent + self->m_actualUploadSize) / double(self->m_totalUploadSize));
        return true;
    };
}

void BoxClient::setProgressCallback(std::function<void(double)> progress) {
    m_progress = std::move(progress);
}

void BoxClient::uploadWithPath(const QString& path, const QString& folderId,
                               const QString& fileName, qint64 fileSize, ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    m_totalUploadSize = fileSize;
    m_actualUploadSize = 0;
    // Box reads the SHA-1 of the file, in hex, from Content-MD5.
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const bool hashed = file.open(QIODevice::ReadOnly) && hash.addData(&file);
    MultipartWriter form(MultipartWriter::generateBoundaryString());
    form.addField(QStringLiteral("folder_id"), folderId);
    form.addField(QStringLiteral("name"), fileName);
    form.addFile(QStringLiteral("file"), path, QFileInfo(path).fileName(),
                 mime::mimeTypeForPath(path));
    auto body = form.body();
    if (!hashed || !body)
        return completion(makeError(kAppErrorDomain, -3,
                                    QStringLiteral("The file could not be read: %1").arg(path)),
                          {});
    HttpRequest r = upload("POST", QStringLiteral("/api/2.0/files/content"));
    r.headers.set("Content-MD5", hash.result().toHex());
    r.headers.set("Content-Type", form.contentType());
    r.body = std::move(*body);
    auto self = shared_from_this();
    m_calls.send(
        std::move(r),
        [self, completion, fileName](const ServiceAnswer& a) {
            Failure error = failureOf(a);
            if (a.responded && a.status == 409)
                error = makeError(
                    kBox, 409,
                    QStringLiteral("The file %1 does already exists on Box").arg(fileName));
            const QString id = firstEntryId(a);
            if (!error && id.isEmpty())
                error =
                    statusError(a.status, QStringLiteral("Box did not report the uploaded file."));
            if (error) {
                SV_LOG_ERROR(QStringLiteral("Box: Error while creating transfer: %1\n%2")
                                 .arg(error->toString(), logBody(a)));
                return completion(error, {});
            }
            SV_LOG_INFO(QStringLiteral("Box: Transfer created"));
            completion(std::nullopt, id);
        },
        bodyProgress());
}

void BoxClient::createTransferWithFile(
    const QString& fileName, qint64 fileSize, const QString& folderId,
    std::function<void(const Failure&, const Session&)> completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    HttpRequest r = upload("POST", QStringLiteral("/api/2.0/files/upload_sessions"));
    r.headers.set("Content-Type", "application/json");
    r.body = HttpBody::fromData(
        json({{"folder_id", folderId}, {"file_size", double(fileSize)}, {"file_name", fileName}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion, fileName](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        if (a.responded && a.status == 409)
            error = makeError(
                kBox, 409, QStringLiteral("The file %1 does already exists on Box").arg(fileName));
        Session s;
        if (!error && a.object) {
            s.uploadUrl = a.string(QStringLiteral("session_endpoints.upload_part"));
            s.commitUrl = a.string(QStringLiteral("session_endpoints.commit"));
            s.partSize = a.object->value(QStringLiteral("part_size")).toInteger(-1);
            s.partCount = a.object->value(QStringLiteral("total_parts")).toInteger(-1);
        }
        if (!error && (s.uploadUrl.isEmpty() || s.commitUrl.isEmpty() || s.partSize <= 0))
            error = statusError(a.status, QStringLiteral("Box did not open an upload session."));
        // The parts and the commit go with the token: only to Box's own hosts, as configured.
        const QStringList hosts{driveaddresses::value(driveaddresses::boxUpload()),
                                driveaddresses::value(driveaddresses::boxApi())};
        if (!error && (!serviceaddress::isOnServiceOrigin(s.uploadUrl, hosts) ||
                       !serviceaddress::isOnServiceOrigin(s.commitUrl, hosts))) {
            SV_LOG_ERROR(QStringLiteral("Box: the upload session is not on Box's hosts (%1, %2)")
                             .arg(QUrl(s.uploadUrl).host(), QUrl(s.commitUrl).host()));
            error = statusError(a.status, QStringLiteral("Box did not open an upload session."));
        }
        if (error) {
            SV_LOG_ERROR(QStringLiteral("Box: Error while creating transfer: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return completion(error, Session{{}, {}, -1, -1});
        }
        SV_LOG_INFO(QStringLiteral("Box: Transfer created"));
        completion(std::nullopt, s);
    });
}

QByteArray BoxClient::sha1Base64FromData(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1).toBase64();
}

QByteArray BoxClient::contentRange(qint64 partNumber, qint64 nominalPartSize, qint64 partSize,
                                   qint64 fileSize) {
    const qint64 first = (partNumber - 1) * nominalPartSize;
    return QStringLiteral("bytes %1-%2/%3")
        .arg(first)
        .arg(first + partSize - 1)
        .arg(fileSize)
        .toLatin1();
}

void BoxClient::uploadSession(const QString& path, qint64 fileSize, const Session& session,
                              ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    auto run = std::make_shared<SessionRun>();
    run->path = path;
    run->fileSize = fileSize;
    run->session = session;
    run->completion = std::move(completion);
    m_totalUploadSize = fileSize;
    m_actualUploadSize = 0;
    if (fileSize <= 0)
        return commit(run);
    run->waiting = 1;
    preparePart(run, 0, 0);
}

void BoxClient::preparePart(const std::shared_ptr<SessionRun>& run, int buffer, qint64 offset) {
    auto self = shared_from_this();
    dispatch::global(dispatch::QoS::Default, [self, run, buffer, offset] {
        SessionRun::Part part;
        part.buffer = buffer;
        part.offset = offset;
        part.length = std::min(run->session.partSize, run->fileSize - offset);
        // The part's digest as it is read, in pieces (the whole file's digest grows with it).
        std::vector<char>& bytes = run->buffers[size_t(buffer)];
        bytes.resize(size_t(part.length));
        crypto::Digest digest(crypto::DigestAlgorithm::Sha1);
        QFile file(run->path);
        qint64 done = 0;
        if (file.open(QIODevice::ReadOnly) && file.seek(offset)) {
            while (done < part.length) {
                const qint64 n =
                    file.read(bytes.data() + done, std::min<qint64>(part.length - done, 1 << 20));
                if (n <= 0)
                    break;
                digest.update(bytes.data() + done, n);
                run->whole.update(bytes.data() + done, n);
                done += n;
            }
        }
        // A file that shrank or vanished ends the upload; no part is sent twice.
        if (done != part.length)
            part.error = makeError(kAppErrorDomain, -3,
                                   QStringLiteral("The file could not be read at byte %1: %2")
                                       .arg(offset)
                                       .arg(run->path));
        part.digest = digest.final().toBase64();
        {
            std::lock_guard lock(run->mutex);
            run->ready = std::move(part);
        }
        self->partArrived(run);
    });
}

void BoxClient::partArrived(const std::shared_ptr<SessionRun>& run) {
    {
        std::lock_guard lock(run->mutex);
        if (run->ended || --run->waiting > 0)
            return;
    }
    nextPart(run);
}

void BoxClient::nextPart(const std::shared_ptr<SessionRun>& run) {
    if (run->offset >= run->fileSize)
        return commit(run);
    SessionRun::Part part;
    {
        std::lock_guard lock(run->mutex);
        part = run->ready;
    }
    if (part.error) {
        run->ended = true;
        return run->completion(*part.error, {});
    }
    const qint64 length = part.length;
    const qint64 following = part.offset + length;
    {
        std::lock_guard lock(run->mutex);
        run->waiting = following < run->fileSize ? 2 : 1;
    }
    HttpRequest r = withToken(HttpRequest("PUT", run->session.uploadUrl));
    r.headers.set("Digest", "sha=" + part.digest);
    const QByteArray range =
        contentRange(run->partNumber, run->session.partSize, length, run->fileSize);
    r.headers.set("Content-Range", range);
    r.headers.set("Content-Type", "application/octet-stream");
    // Sent from the buffer it was read into, which stays untouched until the answer.
    r.body = HttpBody::fromData(
        QByteArray::fromRawData(run->buffers[size_t(part.buffer)].data(), qsizetype(length)));
    SV_LOG_INFO(QStringLiteral("Box part %1, chunkSize: %2, range: %3")
                    .arg(run->partNumber)
                    .arg(run->session.partSize)
                    .arg(QString::fromLatin1(range)));
    if (following < run->fileSize)
        preparePart(run, 1 - part.buffer, following);
    auto self = shared_from_this();
    m_calls.send(
        std::move(r),
        [self, run, length](const ServiceAnswer& a) {
            Failure error = failureOf(a);
            if (error && error->code != 401 && a.responded)
                error = statusError(a.status,
                                    QStringLiteral("Failed to upload due to unknown reasons"));
            const QJsonValue part =
                a.object ? a.object->value(QStringLiteral("part")) : QJsonValue();
            if (!error && !part.isObject())
                error = statusError(a.status,
                                    QStringLiteral("Failed to upload due to unknown reasons"));
            if (error) {
                SV_LOG_ERROR(QStringLiteral("Box: Error while uploading a part: %1\n%2")
                                 .arg(error->toString(), logBody(a)));
                {
                    std::lock_guard lock(run->mutex);
                    run->ended = true; // the part being read is not sent
                }
                return run->completion(error, {});
            }
            const QJsonObject p = part.toObject();
            run->parts.append(QJsonObject{{"part_id", p.value("part_id")},
                                          {"offset", p.value("offset")},
                                          {"size", p.value("size")}});
            run->partNumber += 1;
            run->offset += length;
            self->m_actualUploadSize = run->offset;
            self->partArrived(run);
        },
        bodyProgress());
}

void BoxClient::commit(const std::shared_ptr<SessionRun>& run) {
    HttpRequest r = withToken(HttpRequest("POST", run->session.commitUrl));
    r.headers.set("Content-Type", "application/json");
    r.headers.set("Digest", "sha=" + run->whole.final().toBase64());
    r.body = HttpBody::fromData(json({{"parts", run->parts}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        const QString id = firstEntryId(a);
        if (!error && id.isEmpty())
            error = statusError(a.status, QStringLiteral("Box did not report the uploaded file."));
        if (error) {
            SV_LOG_ERROR(QStringLiteral("Box: Error while committing: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return run->completion(error, {});
        }
        run->completion(std::nullopt, id);
    });
}

void BoxClient::shareLinkForFileWithId(const QString& fileId, ValueDone completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    HttpRequest r = api("PUT", QStringLiteral("/files/%1?fields=shared_link")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId))));
    r.headers.set("Content-Type", "application/json");
    r.body = HttpBody::fromData(
        json({{"shared_link", QJsonObject{{"access", "open"},
                                          {"permissions", QJsonObject{{"can_download", true}}}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        Failure error = failureOf(a);
        const QString link = a.string(QStringLiteral("shared_link.url"));
        if (!error && !servicelink::isAcceptable(link))
            error = statusError(a.status, QStringLiteral("Box did not return a shared link."));
        if (error) {
            SV_LOG_ERROR(QStringLiteral("Box: Error while creating Share Link: %1\n%2")
                             .arg(error->toString(), logBody(a)));
            return completion(error, {});
        }
        SV_LOG_INFO(QStringLiteral("Box: Share Link created"));
        completion(std::nullopt, link);
    });
}

void BoxClient::deleteFileWithId(const QString& fileId, Done completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e); }))
        return;
    auto self = shared_from_this();
    m_calls.send(
        api("DELETE",
            QStringLiteral("/files/%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId)))),
        [self, completion, fileId](const ServiceAnswer& a) {
            const Failure error = failureOf(a);
            if (error)
                SV_LOG_ERROR(
                    QStringLiteral("Box: Error while deleting file: %1").arg(error->toString()));
            else
                SV_LOG_INFO(QStringLiteral("Box: File deleted (%1)").arg(fileId));
            completion(error);
        });
}

} // namespace sv
