#include "transports/s3/S3Transfer.h"

#include "platform/HttpError.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "transports/s3/AwsSigV2Signer.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3/S3Encoding.h"
#include "transports/s3/S3Errors.h"
#include "transports/s3/S3FileDigest.h"
#include "transports/s3/S3MultipartPlan.h"
#include "transports/s3/S3ResponseCheck.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sv {

// Turns the per-request byte counts into one count over the whole file that only grows, calls
// the caller only when it moved, and cancels the transfer when the caller answers false.
class S3Transfer::Meter {
public:
    Meter(Progress progress, qint64 total, CancelToken cancel)
        : m_progress(std::move(progress))
        , m_total(total)
        , m_cancel(std::move(cancel)) {}

    bool report(qint64 sent) {
        if (m_cancel.isCancelled())
            return false;
        if (!m_progress || m_total <= 0)
            return true;
        sent = std::clamp<qint64>(sent, 0, m_total);
        if (sent <= m_reported)
            return true;
        m_reported = sent;
        if (!m_progress(sent, m_total)) {
            m_cancel.cancel();
            return false;
        }
        return true;
    }

private:
    Progress m_progress;
    qint64 m_total;
    CancelToken m_cancel;
    qint64 m_reported = -1;
};

namespace {

HttpHeaders toHttpHeaders(const S3Headers& headers) {
    HttpHeaders out;
    for (const S3Header& h : headers)
        out.add(h.name, h.value);
    return out;
}

S3Response toResponse(const HttpResponse& response) {
    return S3Response{response.status, response.headers, response.body};
}

QString bodyText(const QByteArray& body) {
    return QString::fromUtf8(body);
}

// The upload ID travels in the query; S3's IDs need no escaping, others might.
QByteArray queryValue(const QString& value) {
    return S3Encoding::percentEncode(value.toUtf8());
}

Error unreadableFile(const QString& file) {
    QFileInfo info(file);
    QString why;
    if (!info.exists())
        why = QStringLiteral("it does not exist");
    else if (!info.isFile())
        why = QStringLiteral("it is not a regular file");
    else
        why = QStringLiteral("it cannot be opened");
    return makeError(kHttpErrorDomain, HttpErrorFileRead,
                     QStringLiteral("The file %1 could not be read: %2.").arg(file, why),
                     {{QStringLiteral("path"), file}});
}

} // namespace

S3Transfer::S3Transfer(Setup setup)
    : m_setup(std::move(setup)) {
    if (!m_setup.registry)
        m_setup.registry = std::make_shared<S3MultipartRegistry>();
}

QString S3Transfer::objectUrl(const QString& baseUrl, const QString& key) {
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString path = key;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return base + S3Encoding::s3EncodePathSegments(path);
}

S3Request S3Transfer::build(const QByteArray& method, const QString& url,
                            const S3Headers& extra) const {
    S3Request request;
    request.method = method;
    request.url = url;
    request.headers = m_setup.signer.HTTPRequestHeaders();
    for (const S3Header& h : extra)
        request.setHeader(h.name, h.value);
    // Version 2 requests carry their time as a signed x-amz-date rather than Date (the Date
    // line of the signature is then empty): the form that intermediaries leave alone and that
    // every V2 server reads, s3rver included, which ignores Date.
    if (m_setup.signer.useV2Signature() && !request.hasHeader("x-amz-date"))
        request.setHeader("x-amz-date", AwsSigV2Signer::httpDate(QDateTime::currentDateTimeUtc()));
    return request;
}

Result<QByteArray> S3Transfer::payloadHash(const QString& file, qint64 offset,
                                           qint64 length) const {
    if (m_setup.signer.useV2Signature())
        return QByteArray();
    return S3FileDigest::sha256Hex(file, offset, length, [this] { return cancelled(); });
}

Result<HttpResponse> S3Transfer::send(const S3Request& request, HttpBody body, Meter* meter,
                                      qint64 progressBase, bool cancellable) const {
    if (cancellable && cancelled())
        return S3ResponseCheck::cancelled().error;
    auto signedRequest = m_setup.signer.requestBySettingAuthorizationHeadersForRequest(request);
    if (!signedRequest)
        return signedRequest.error();
    HttpRequest http(signedRequest->method, signedRequest->url,
                     toHttpHeaders(signedRequest->headers), std::move(body));
    // A redirect is the store's answer to read (301 names the right region), never followed.
    http.redirects = RedirectPolicy::Never;
    if (cancellable)
        http.cancel = m_setup.cancel;
    if (meter)
        http.progress = [meter, progressBase](const TransferProgress& p) {
            return meter->report(progressBase + p.uploaded);
        };
    return m_setup.client.perform(http);
}

S3Outcome S3Transfer::plainRequest(const QByteArray& method, const QString& path) {
    auto response = send(build(method, objectUrl(m_setup.baseUrl, path)), {}, nullptr, 0);
    if (!response)
        return S3ResponseCheck::failureFromError(response.error());
    // Answers to plain requests may carry any content (an object's bytes).
    if (!response->isSuccess())
        return S3ResponseCheck::failureFromResponse(*response);
    return toResponse(*response);
}

S3Outcome S3Transfer::writeObject(const QByteArray& method, const QString& file, const QString& key,
                                  const S3Headers& parameters, const Progress& progress) {
    // The size is taken once; every later read is held to it.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return S3ResponseCheck::failureFromError(unreadableFile(file));
    const qint64 size = info.size();
    Meter meter(progress, size, m_setup.cancel);
    meter.report(0);

    if (size <= m_setup.multipartThreshold || m_setup.disableMultipart) {
        SV_LOG_INFO(QStringLiteral("### Using url: %1").arg(m_setup.signer.endpointURL()));
        return singleRequest(method, file, key, size, parameters, meter);
    }
    SV_LOG_INFO(QStringLiteral("Using multipart upload for %1 (%2 bytes)").arg(file).arg(size));
    return multipartUpload(file, key, size, parameters, meter);
}

S3Outcome S3Transfer::singleRequest(const QByteArray& method, const QString& file,
                                    const QString& key, qint64 size, const S3Headers& parameters,
                                    Meter& meter) {
    auto hash = payloadHash(file, 0, size);
    if (!hash)
        return S3ResponseCheck::failureFromError(hash.error());
    S3Request request = build(method, objectUrl(m_setup.baseUrl, key), parameters);
    request.payloadHash = *hash;
    auto response = send(request, HttpBody::fromFile(file, 0, size), &meter, 0);
    if (!response)
        return S3ResponseCheck::failureFromError(response.error());
    if (S3ResponseCheck::isAcceptable(*response)) {
        meter.report(size);
        return toResponse(*response);
    }

    SV_LOG_ERROR(bodyText(response->body));
    if (response->status == 301) {
        SV_LOG_INFO(QStringLiteral("301, trying to reroute request..."));
        const QString bucket = m_setup.signer.bucket();
        if (const auto host = S3ResponseCheck::advisedRegionHost(response->body, bucket)) {
            SV_LOG_INFO(QStringLiteral("old endpoint: %1").arg(m_setup.signer.region()));
            SV_LOG_INFO(QStringLiteral("new endpoint: %1").arg(*host));
            return reroute(*response, *host);
        }
    }
    S3Failure failure = S3ResponseCheck::failureFromResponse(*response);
    SV_LOG_INFO(QStringLiteral("error: %1").arg(failure.error.message));
    SV_LOG_INFO(QStringLiteral("response: %1").arg(bodyText(response->body)));
    return failure;
}

S3Failure S3Transfer::reroute(const HttpResponse& response, const QString& host) const {
    Dict info{{OstrelS3Manager::kRegionKey, host}};
    if (!m_setup.connectionKey.isEmpty())
        info.insert(OstrelS3Manager::kConnectionKeyKey, m_setup.connectionKey);
    NotificationCenter::defaultCenter().post(OstrelS3Manager::kUpdateS3RegionNotification, info);
    return S3ResponseCheck::wrongRegion(response, host);
}

S3Outcome S3Transfer::multipartUpload(const QString& file, const QString& key, qint64 size,
                                      const S3Headers& parameters, Meter& meter) {
    SV_LOG_INFO(QStringLiteral("### Using url: %1").arg(m_setup.signer.endpointURL()));
    const QString objectUrl = S3Transfer::objectUrl(m_setup.baseUrl, key);

    // Start: the ACL and storage class given here apply to the finished object.
    auto started =
        send(build("POST", objectUrl + QStringLiteral("?uploads=1"), parameters), {}, nullptr, 0);
    if (!started)
        return S3ResponseCheck::failureFromError(started.error());
    if (!S3ResponseCheck::isAcceptable(*started)) {
        SV_LOG_ERROR(bodyText(started->body));
        if (started->status == 301)
            if (const auto host =
                    S3ResponseCheck::advisedRegionHost(started->body, m_setup.signer.bucket())) {
                return reroute(*started, *host);
            }
        return S3ResponseCheck::failureFromResponse(*started);
    }
    const auto id = S3ResponseCheck::textBetween(started->body, "<UploadId>", "</UploadId>");
    if (!id || id->isEmpty())
        return S3ResponseCheck::failure(s3::kUnableToStartMultipart,
                                        s3::kUnableToStartMultipartMessage);
    const QString uploadId = QString::fromUtf8(*id);
    m_setup.registry->add(uploadId, key);
    if (m_setup.multipartRunning)
        m_setup.multipartRunning->store(true);
    struct Release {
        S3MultipartRegistry& registry;
        const QString& id;
        ~Release() { registry.release(id); }
    } release{*m_setup.registry, uploadId};

    // Parts, strictly one after another, each streamed from its range of the file.
    const QList<S3Part> parts =
        S3MultipartPlan::parts(size, m_setup.partSize, m_setup.maximumParts);
    QList<QByteArray> eTags;
    qint64 sent = 0;
    for (const S3Part& part : parts) {
        if (cancelled())
            return abandon(key, uploadId, S3ResponseCheck::cancelled());
        auto hash = payloadHash(file, part.offset, part.length);
        if (!hash) {
            const bool stopped = hash.error().code == HttpErrorCancelled;
            if (!stopped)
                SV_LOG_ERROR(QStringLiteral("totalBytesSent != localFilesize (%1 != %2), error.")
                                 .arg(sent)
                                 .arg(size));
            return abandon(key, uploadId,
                           stopped ? S3ResponseCheck::cancelled()
                                   : S3ResponseCheck::failure(s3::kIncompleteMultipart,
                                                              s3::kIncompleteMultipartMessage));
        }
        S3Request request =
            build("PUT", objectUrl + QStringLiteral("?partNumber=%1&uploadId=%2")
                                         .arg(part.number)
                                         .arg(QString::fromLatin1(queryValue(uploadId))));
        request.removeHeader("x-amz-acl");
        request.payloadHash = *hash;
        SV_LOG_INFO(QStringLiteral("S3: Starting large file upload part %1").arg(part.number));
        auto response =
            send(request, HttpBody::fromFile(file, part.offset, part.length), &meter, sent);
        if (!response || !S3ResponseCheck::isAcceptable(*response)) {
            S3Failure failure = response ? S3ResponseCheck::failureFromResponse(*response)
                                         : S3ResponseCheck::failureFromError(response.error());
            if (cancelled())
                failure = S3ResponseCheck::cancelled();
            SV_LOG_ERROR(QStringLiteral("Failure in part %1: %2, %3")
                             .arg(part.number)
                             .arg(failure.error.message, bodyText(failure.body)));
            return abandon(key, uploadId, failure);
        }
        const QByteArray eTag = response->headers.valueOr("ETag").trimmed();
        if (eTag.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("Failure in part %1: no ETag in the answer, %2")
                             .arg(part.number)
                             .arg(bodyText(response->body)));
            return abandon(key, uploadId,
                           S3ResponseCheck::failure(s3::kMissingETag,
                                                    s3::kMissingETagMessage.arg(part.number)));
        }
        SV_LOG_INFO(QStringLiteral("Success in part %1: %2")
                        .arg(part.number)
                        .arg(QString::fromLatin1(eTag)));
        eTags.append(eTag);
        sent += part.length;
        meter.report(sent);
    }

    if (sent != size) {
        SV_LOG_ERROR(QStringLiteral("totalBytesSent != localFilesize (%1 != %2), error.")
                         .arg(sent)
                         .arg(size));
        return abandon(
            key, uploadId,
            S3ResponseCheck::failure(s3::kIncompleteMultipart, s3::kIncompleteMultipartMessage));
    }
    if (cancelled())
        return abandon(key, uploadId, S3ResponseCheck::cancelled());

    SV_LOG_INFO(QStringLiteral(
        "totalBytesSent == localFilesize, we're done here, sending success to S3..."));
    S3Request completion = build(
        "POST",
        objectUrl + QStringLiteral("?uploadId=%1").arg(QString::fromLatin1(queryValue(uploadId))));
    completion.removeHeader("x-amz-acl");
    completion.body = S3MultipartPlan::completionBody(eTags);
    SV_LOG_INFO(QStringLiteral("Sending request:\n%1").arg(bodyText(completion.body)));
    auto completed = send(completion, HttpBody::fromData(completion.body), nullptr, 0);
    if (!completed || !completed->isSuccess()) {
        S3Failure failure = completed ? S3ResponseCheck::failureFromResponse(*completed)
                                      : S3ResponseCheck::failureFromError(completed.error());
        if (cancelled())
            failure = S3ResponseCheck::cancelled();
        SV_LOG_INFO(QStringLiteral("response: %1").arg(bodyText(failure.body)));
        return abandon(key, uploadId, failure);
    }
    // S3 may answer 200 and still report an error in the body.
    if (!completed->body.contains("CompleteMultipartUploadResult")) {
        SV_LOG_INFO(QStringLiteral("response: %1").arg(bodyText(completed->body)));
        S3Failure failure = S3ResponseCheck::failureFromResponse(*completed);
        failure.error = makeError(s3::kErrorDomain, s3::kUnableToFinishMultipart,
                                  s3::kUnableToFinishMultipartMessage, failure.error.info);
        return abandon(key, uploadId, failure);
    }
    m_setup.registry->remove(uploadId);
    return toResponse(*completed);
}

S3Failure S3Transfer::abandon(const QString& key, const QString& uploadId, S3Failure failure) {
    abortMultipart(key, uploadId);
    return failure;
}

bool S3Transfer::abortMultipart(const QString& key, const QString& uploadId) {
    const QString url =
        objectUrl(m_setup.baseUrl, key) +
        QStringLiteral("?uploadId=%1").arg(QString::fromLatin1(queryValue(uploadId)));
    S3Request request = build("DELETE", url);
    request.removeHeader("x-amz-acl");
    auto response = send(request, {}, nullptr, 0, false);
    if (response && response->isSuccess()) {
        SV_LOG_INFO(QStringLiteral("Successfully cancelled multipart: %1").arg(key));
        m_setup.registry->remove(uploadId);
        return true;
    }
    const QString why = response ? S3ResponseCheck::failureFromResponse(*response).error.message
                                 : response.error().message;
    SV_LOG_INFO(QStringLiteral("Error while cancelling multipart: %1\n%2").arg(key, why));
    return false;
}

} // namespace sv
