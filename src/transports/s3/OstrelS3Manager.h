#pragma once

// The client that moves files into (and out of) an S3 or S3-compatible bucket.
//
// A file of up to multipartThreshold() bytes (50,000,000) goes in one signed PUT; a larger one
// as a multipart upload of partSize() (25,000,000-byte) parts sent one after another. Bodies are
// streamed from the file (never loaded whole; 64-bit sizes, so 4 GiB and more work), and each
// body's SHA-256 is signed, so memory stays small whatever the file size. A multipart upload
// that fails or is cancelled is aborted on the store; it is completed only when every part
// arrived.
//
// How to use it (one manager per transfer):
//
//   auto manager = std::make_shared<OstrelS3Manager>(accessKey, secret);
//   OstrelS3RequestSerializer& signer = manager->requestSerializer();
//   signer.setRegion(host);            // endpoint host, optionally "host:port"
//   signer.setBucket(bucket);
//   signer.setUseSSL(ssl);
//   signer.setUseNoSubdomain(pathStyle);
//   signer.setValue(mimeType, "Content-Type");     // default headers reach every request
//   signer.setValue("public-read", "x-amz-acl");   // (parts lose x-amz-acl; see the signer)
//   manager->setDisableMultipart(noMultipart);
//   manager->putObject(localPath, "folder/name.png", {},
//       [](qint64 sent, qint64 total) { return !userAborted(); },
//       [](const S3Response& response) { ... },
//       [](const S3Failure& failure) { ... failure.httpStatus, failure.s3Code,
//                                          failure.error.message ... });
//   // On a user abort: manager->cancel() (cancelAllMultipartUploads + cancelAllOperations).
//
// - Configure the signer before the first operation and leave it alone afterwards: every
//   operation takes a copy of it when it starts.
// - Every operation returns at once and reports exactly one outcome: `success` or `failure`,
//   never both, never twice (a cancelled transfer reports a failure with `cancelled` set).
// - Work runs on the default-priority global queue. Callbacks (progress, success, failure) are
//   called on that worker thread unless setDeliverOnMainQueue(true) was set, in which case
//   success and failure are posted to the main queue (progress always comes from the worker).
// - progress(sent, total) counts the bytes of the whole file (all parts together), grows
//   monotonically from 0 to total and is called only when `sent` changed; answering false
//   cancels the transfer like cancel(). An empty file becomes an empty object without any
//   progress report.
// - The manager may be destroyed while a transfer runs; the transfer goes on (or stops when
//   cancelled) on its own.
// - A single request (or the start of a multipart upload) answered with 301 and an <Endpoint>
//   posts kUpdateS3RegionNotification with {"region": the advised host, "connectionKey": the
//   key set with setConnectionKey(), left out when none was} on the worker thread and fails with domain "s3error", code 42 and the advice text.
// - Signature Version 2 requests carry their time as a signed x-amz-date header.

#include "platform/Error.h"
#include "platform/HttpClient.h"
#include "platform/NotificationNames.h"
#include "transports/s3/OstrelS3RequestSerializer.h"
#include "transports/s3/S3Outcome.h"
#include "transports/s3/S3Request.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

class OstrelS3Manager {
public:
    // Bytes of the whole file sent so far and the file's size; false cancels the transfer.
    using Progress = std::function<bool(qint64 bytesSent, qint64 totalBytes)>;
    using Success = std::function<void(const S3Response& response)>;
    using Failure = std::function<void(const S3Failure& failure)>;

    // A file is sent in one request when its size is below 50,000,001 bytes.
    static constexpr qint64 kMultipartThreshold = 50'000'000;
    static constexpr qint64 kPartSize = 25'000'000;
    // S3 accepts at most this many parts; a larger file gets larger parts.
    static constexpr qint64 kMaximumPartCount = 10'000;

    // Posted when Amazon S3 answers a single request with 301 and names the bucket's endpoint.
    // (The name itself, not a copy made while the program starts, before the name may be set.)
    static inline const QString& kUpdateS3RegionNotification = notes::updateS3RegionForCurrentConnection;
    static inline const QString kRegionKey = QStringLiteral("region");
    static inline const QString kConnectionKeyKey = QStringLiteral("connectionKey");
    static inline const QString kS3ErrorDomain = QStringLiteral("s3error");
    static constexpr int kWrongRegionCode = 42;

    OstrelS3Manager();
    // The plain manager, then setAccessKeyID(accessKey, secret) on its signer.
    OstrelS3Manager(const QString& accessKey, const QString& secret);
    ~OstrelS3Manager();
    OstrelS3Manager(const OstrelS3Manager&) = delete;
    OstrelS3Manager& operator=(const OstrelS3Manager&) = delete;

    OstrelS3RequestSerializer& requestSerializer();
    const OstrelS3RequestSerializer& requestSerializer() const;

    // The stored base URL, or the signer's endpointURL() when none was stored.
    QString baseURL() const;
    void setBaseURL(const QString& url);

    // When set, every file goes in one request whatever its size.
    bool disableMultipart() const;
    void setDisableMultipart(bool disable);
    // The connection whose record the transfers act for; the region notice names it.
    QString connectionKey() const;
    void setConnectionKey(const QString& key);
    // Tuning (tests, benchmarks): the largest file sent in one request and the part size
    // (S3 wants parts of at least 5 MiB except the last; values below 1 are ignored).
    qint64 multipartThreshold() const;
    void setMultipartThreshold(qint64 bytes);
    qint64 partSize() const;
    void setPartSize(qint64 bytes);

    // Success and failure are posted to the main queue instead of being called on the worker.
    void setDeliverOnMainQueue(bool onMain);
    // The HTTP client used for every request (idle time-outs, extra trusted certificates).
    void setHttpClient(const HttpClient& client);

    // The object URL of a key: base URL, "/" and the key with each path segment escaped.
    QString objectURL(const QString& destinationPath) const;

    // Writes a local file to the key `destinationPath`. `parameters` are extra headers for this
    // object (metadata, checksums…): they go with the single request and the multipart start.
    void putObject(const QString& file, const QString& destinationPath, const S3Headers& parameters,
                   Progress progress, Success success, Failure failure);
    // The same with POST for the single request.
    void postObject(const QString& file, const QString& destinationPath,
                    const S3Headers& parameters, Progress progress, Success success,
                    Failure failure);
    void setObject(const QByteArray& method, const QString& file, const QString& destinationPath,
                   const S3Headers& parameters, Progress progress, Success success,
                   Failure failure);

    // Plain operations on a path under the base URL ("" or "/" is the base itself).
    void enqueueS3RequestOperation(const QByteArray& method, const QString& path, Success success,
                                   Failure failure);
    void getService(Success success, Failure failure);
    void getBucket(const QString& path, Success success, Failure failure);
    void putBucket(const QString& path, Success success, Failure failure);
    void deleteBucket(const QString& path, Success success, Failure failure);
    void headObject(const QString& path, Success success, Failure failure);
    void getObject(const QString& path, Success success, Failure failure);
    void deleteObject(const QString& path, Success success, Failure failure);

    // DELETE of the path with "?uploadId=…"; the entry leaves multipartUploads() when the store
    // accepted it. Nobody is told the outcome (it is logged).
    void abortMultipart(const QString& destinationPath, const QString& uploadId);
    // Stops every running multipart upload of this manager and aborts it on the store (the
    // upload's failure is reported once, `cancelled` set); entries left from earlier failed
    // aborts are aborted again. Nothing is sent when no multipart upload was started.
    void cancelAllMultipartUploads();
    // Stops every running request of this manager; each operation reports a cancelled failure
    // (a multipart upload is aborted on the store first, never completed).
    void cancelAllOperations();
    // Both of the above: what a user abort calls.
    void cancel();

    // Started multipart uploads that were neither completed nor aborted: upload ID → key.
    QMap<QString, QString> multipartUploads() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace sv
