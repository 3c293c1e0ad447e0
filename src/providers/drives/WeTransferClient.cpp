#include "providers/drives/WeTransferClient.h"

#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/ServiceAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QString logBody(const ServiceAnswer& a) {
    return a.object ? QString::fromUtf8(json(*a.object)) : QStringLiteral("(none)");
}
// The error of an API answer: the transport's, or a status above 299 with the body's message.
WeTransferClient::Failure failureOf(const ServiceAnswer& a) {
    if (!a.responded)
        return makeError(kAppErrorDomain, -1001,
                         a.transportError.isEmpty() ? QStringLiteral("The request was cancelled.")
                                                    : a.transportError);
    if (a.status > 299)
        return makeError(kAppErrorDomain, a.status, a.string(QStringLiteral("message")));
    return std::nullopt;
}
// Logs the step's outcome; the error, if any.
WeTransferClient::Failure checked(const ServiceAnswer& a, const char* errorText,
                                  const char* successText) {
    const auto error = failureOf(a);
    if (error)
        SV_LOG_ERROR(QString::fromLatin1(errorText).arg(error->toString(), logBody(a)));
    else
        SV_LOG_INFO(QString::fromLatin1(successText));
    return error;
}
QString segment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

struct WeTransferClient::PartRun {
    QString path;
    qint64 fileSize = 0;
    Transfer transfer;
    std::function<void(const Failure&, const QString&)> completion;
    qint64 partNumber = 1;
    qint64 offset = 0;
};

WeTransferClient::WeTransferClient(QString apiKey)
    : m_apiKey(std::move(apiKey)) {}

void WeTransferClient::setProgressCallback(std::function<void(double)> progress) {
    m_progress = std::move(progress);
}

HttpRequest WeTransferClient::api(const QByteArray& method, const QString& path,
                                  bool withToken) const {
    HttpRequest r(method, driveaddresses::value(driveaddresses::weTransferApi()) + path);
    r.headers.set("x-api-key", m_apiKey.toUtf8());
    if (withToken) {
        r.headers.set("Content-Type", "application/json");
        r.headers.set("Authorization", "Bearer " + m_token.toUtf8());
    }
    return r;
}

bool WeTransferClient::refuseWithoutToken(const std::function<void(const Failure&)>& fail) const {
    if (!m_token.isEmpty())
        return false;
    fail(makeError(kAppErrorDomain, -1, QStringLiteral("No WeTransfer token available.")));
    return true;
}

void WeTransferClient::authorize(std::function<void(const Failure&)> completion) {
    auto self = shared_from_this();
    m_calls.send(api("POST", QStringLiteral("/authorize"), false),
                 [self, completion](const ServiceAnswer& a) {
                     const auto error = checked(a, "WeTransfer: Error while authorizing: %1\n%2",
                                                "WeTransfer: Successfully authorized");
                     if (!error)
                         self->m_token = a.string(QStringLiteral("token"));
                     completion(error);
                 });
}

void WeTransferClient::createTransferWithFile(
    const QString& name, qint64 size,
    std::function<void(const Failure&, const Transfer&)> completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    HttpRequest r = api("POST", QStringLiteral("/transfers"), true);
    r.body = HttpBody::fromData(
        json({{"files", QJsonArray{QJsonObject{{"name", name}, {"size", double(size)}}}}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        const auto error = checked(a, "WeTransfer: Error while creating transfer: %1\n%2",
                                   "WeTransfer: Transfer created");
        if (error)
            return completion(error, {});
        Transfer t;
        t.transferId = a.string(QStringLiteral("id"));
        const QJsonObject file =
            a.object ? a.object->value(QStringLiteral("files")).toArray().at(0).toObject()
                     : QJsonObject();
        t.fileId = file.value(QStringLiteral("id")).toString();
        t.chunkSize = jsonAt(file, QStringLiteral("multipart.chunk_size")).toInteger();
        t.partNumbers = jsonAt(file, QStringLiteral("multipart.part_numbers")).toInteger();
        completion(std::nullopt, t);
    });
}

void WeTransferClient::uploadWithPath(
    const QString& path, qint64 fileSize, const Transfer& transfer,
    std::function<void(const Failure&, const QString&)> completion) {
    if (refuseWithoutToken([&](const Failure& e) { completion(e, {}); }))
        return;
    // The loop only advances by whole parts: a chunk size that cannot advance it ends here.
    if (transfer.chunkSize <= 0 && fileSize > 0)
        return completion(makeError(kAppErrorDomain, -4,
                                    QStringLiteral("WeTransfer gave no usable part size (%1).")
                                        .arg(transfer.chunkSize)),
                          {});
    if (transfer.transferId.isEmpty() || transfer.fileId.isEmpty())
        return completion(makeError(kAppErrorDomain, -4,
                                    QStringLiteral("WeTransfer did not describe the transfer.")),
                          {});
    auto run = std::make_shared<PartRun>();
    run->path = path;
    run->fileSize = fileSize;
    run->transfer = transfer;
    run->completion = std::move(completion);
    m_totalUploadSize = fileSize;
    m_actualUploadSize = 0;
    nextPart(run);
}

void WeTransferClient::nextPart(const std::shared_ptr<PartRun>& run) {
    if (run->offset >= run->fileSize)
        return complete(run);
    const qint64 length = std::min(run->transfer.chunkSize, run->fileSize - run->offset);
    // The part is streamed from the file; a file that shrank or vanished ends the upload, so
    // no part is sent twice.
    if (const auto range = HttpBody::fileRangeLength(run->path, run->offset, length);
        !range || *range != length)
        return run->completion(makeError(kAppErrorDomain, -3,
                                         QStringLiteral("The file could not be read at byte %1: %2")
                                             .arg(run->offset)
                                             .arg(run->path)),
                               {});
    const QString path = QStringLiteral("/transfers/%1/files/%2/upload-url/%3")
                             .arg(segment(run->transfer.transferId), segment(run->transfer.fileId),
                                  QString::number(run->partNumber));
    auto self = shared_from_this();
    m_calls.send(api("GET", path, true), [self, run, length](const ServiceAnswer& a) {
        const auto error = checked(a, "WeTransfer: Error while getting upload URL: %1\n%2",
                                   "WeTransfer: Upload URL received");
        if (error)
            return run->completion(error, {});
        // The part's address is a presigned one of WeTransfer's storage, another host than the
        // API's: it gets the bytes and no token. Only a web address without user info is one.
        const QString partUrl = a.string(QStringLiteral("url"));
        if (serviceaddress::originOf(partUrl).isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("WeTransfer: the upload URL is no web address (%1:); "
                                        "nothing was sent there")
                             .arg(QUrl(partUrl).scheme()));
            return run->completion(
                makeError(kAppErrorDomain, a.status,
                          QStringLiteral("Failed to upload due to unknown reasons")),
                {});
        }
        HttpRequest put("PUT", partUrl);
        put.body = HttpBody::fromFile(run->path, run->offset, length);
        std::weak_ptr<WeTransferClient> weak = self;
        ServiceCalls::Progress progress = [weak](qint64 sent, qint64) {
            auto s = weak.lock();
            if (s && s->m_progress && s->m_totalUploadSize > 0)
                s->m_progress(double(s->m_actualUploadSize + sent) / double(s->m_totalUploadSize));
            return true;
        };
        self->m_calls.send(
            std::move(put),
            [self, run, length](const ServiceAnswer& part) {
                // Only a 2xx answer without a body means the storage kept the part.
                Failure failure;
                if (!part.responded)
                    failure = failureOf(part);
                else if (part.status < 200 || part.status > 299 || !part.body.isEmpty())
                    failure = makeError(kAppErrorDomain, part.status,
                                        QStringLiteral("Failed to upload due to unknown reasons"));
                if (failure) {
                    SV_LOG_ERROR(QStringLiteral("WeTransfer: S3 Upload failed: %1")
                                     .arg(failure->toString()));
                    return run->completion(failure, {});
                }
                run->partNumber += 1;
                run->offset += length;
                self->m_actualUploadSize = run->offset;
                self->nextPart(run);
            },
            progress);
    });
}

void WeTransferClient::complete(const std::shared_ptr<PartRun>& run) {
    HttpRequest r = api("PUT",
                        QStringLiteral("/transfers/%1/files/%2/upload-complete")
                            .arg(segment(run->transfer.transferId), segment(run->transfer.fileId)),
                        true);
    r.body = HttpBody::fromData(json({{"part_numbers", double(run->transfer.partNumbers)}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run](const ServiceAnswer& a) {
        const auto error = checked(a, "WeTransfer: Error while completing upload: %1\n%2",
                                   "WeTransfer: Upload completed");
        if (error)
            return run->completion(error, {});
        self->finalise(run);
    });
}

void WeTransferClient::finalise(const std::shared_ptr<PartRun>& run) {
    HttpRequest r =
        api("PUT", QStringLiteral("/transfers/%1/finalize").arg(segment(run->transfer.transferId)),
            true);
    r.body = HttpBody::fromData(json({{"part_numbers", double(run->transfer.partNumbers)}}));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, run](const ServiceAnswer& a) {
        const auto error = checked(a, "WeTransfer: Error while finishing transfer: %1\n%2",
                                   "WeTransfer: Transfer finished");
        if (error)
            return run->completion(error, {});
        const QString link = a.string(QStringLiteral("url"));
        if (!servicelink::isAcceptable(link))
            return run->completion(makeError(kAppErrorDomain, a.status,
                                             QStringLiteral("WeTransfer returned no link.")),
                                   {});
        run->completion(std::nullopt, link);
    });
}

} // namespace sv
