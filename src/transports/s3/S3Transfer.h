#pragma once

// One operation of the transfer manager, run synchronously on a worker thread: a plain request,
// an object write in one request, or a multipart upload (start, parts one after another,
// completion, and an abort on the store whenever it does not complete). Bodies are streamed
// from the file and their SHA-256 signed, so memory does not grow with the file.

#include "platform/CancelToken.h"
#include "platform/HttpClient.h"
#include "transports/s3/OstrelS3RequestSerializer.h"
#include "transports/s3/S3MultipartRegistry.h"
#include "transports/s3/S3Outcome.h"
#include "transports/s3/S3Request.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <variant>

namespace sv {

using S3Outcome = std::variant<S3Response, S3Failure>;

class S3Transfer {
public:
    using Progress = std::function<bool(qint64 bytesSent, qint64 totalBytes)>;

    struct Setup {
        OstrelS3RequestSerializer signer; // a copy: the caller may not change it meanwhile
        HttpClient client;
        QString baseUrl;
        std::shared_ptr<S3MultipartRegistry> registry;
        CancelToken cancel;
        // Raised once a multipart upload was started (what cancelAllMultipartUploads stops).
        std::shared_ptr<std::atomic<bool>> multipartRunning;
        bool disableMultipart = false;
        // The connection the transfer is for (the region notice names it); may be empty.
        QString connectionKey;
        qint64 multipartThreshold = 0;
        qint64 partSize = 0;
        qint64 maximumParts = 0;
    };

    explicit S3Transfer(Setup setup);

    S3Outcome writeObject(const QByteArray& method, const QString& file, const QString& key,
                          const S3Headers& parameters, const Progress& progress);
    S3Outcome plainRequest(const QByteArray& method, const QString& path);
    // DELETE …?uploadId=…; removes the registry entry when the store accepted it. Not
    // cancellable: it is what a cancel sends.
    bool abortMultipart(const QString& key, const QString& uploadId);

    // baseUrl + "/" + the key with each path segment escaped (leading slashes dropped).
    static QString objectUrl(const QString& baseUrl, const QString& key);

private:
    class Meter;

    S3Outcome singleRequest(const QByteArray& method, const QString& file, const QString& key,
                            qint64 size, const S3Headers& parameters, Meter& meter);
    S3Outcome multipartUpload(const QString& file, const QString& key, qint64 size,
                              const S3Headers& parameters, Meter& meter);
    // The failure after a started upload went wrong: aborts it, then hands `failure` on.
    // The region notice of a 301 with an advised host, then the wrong-region failure.
    S3Failure reroute(const HttpResponse& response, const QString& host) const;
    S3Failure abandon(const QString& key, const QString& uploadId, S3Failure failure);

    S3Request build(const QByteArray& method, const QString& url,
                    const S3Headers& extra = {}) const;
    // Signs and sends; `progressBase` is added to the request's own byte count.
    Result<HttpResponse> send(const S3Request& request, HttpBody body, Meter* meter,
                              qint64 progressBase, bool cancellable = true) const;
    // SHA-256 of a file range for SigV4; empty (not needed) for V2.
    Result<QByteArray> payloadHash(const QString& file, qint64 offset, qint64 length) const;
    bool cancelled() const { return m_setup.cancel.isCancelled(); }

    Setup m_setup;
};

} // namespace sv
