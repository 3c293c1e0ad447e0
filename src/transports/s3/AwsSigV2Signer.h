#pragma once

// AWS Signature Version 2 for S3 (HMAC-SHA1, Base64), kept for older S3-compatible servers:
// "AWS access:signature" over method, Content-MD5, Content-Type, Date, the x-amz headers and
// the resource with its sub-resources, as the published rules describe.

#include "platform/Error.h"
#include "transports/s3/AwsSigV4Signer.h"
#include "transports/s3/S3Request.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sv {

class AwsSigV2Signer {
public:
    AwsSigV2Signer(QString accessKey, QString secret);

    // Sets Host (from the URL), Date (unless the request carries x-amz-date, which then stands
    // for it and leaves the Date line empty) and Authorization. `virtualHostBucket` names the
    // bucket when it is addressed in the host rather than in the path.
    Result<SignedRequest> sign(const S3Request& request, const QByteArray& date,
                               const QString& virtualHostBucket = {}) const;

    // "EEE, dd MMM yyyy HH:mm:ss GMT".
    static QByteArray httpDate(const QDateTime& at);
    // Lower-cased x-amz-* headers, sorted, repeated names joined with ",", one "name:value\n"
    // line each, values unfolded and trimmed.
    static QByteArray canonicalAmzHeaders(const S3Headers& headers);
    // The encoded path (prefixed with "/bucket" for virtual-host addressing) and the
    // sub-resources of the query, sorted, after a "?".
    static QByteArray canonicalResource(const QByteArray& encodedPath, const QByteArray& rawQuery,
                                        const QString& virtualHostBucket);
    static QByteArray stringToSign(const QByteArray& method, const QByteArray& contentMd5,
                                   const QByteArray& contentType, const QByteArray& date,
                                   const QByteArray& amzHeaders, const QByteArray& resource);
    // Base64 of HMAC-SHA1; nullopt when the secret is not ASCII.
    static std::optional<QByteArray> signature(const QString& secret,
                                               const QByteArray& stringToSign);

private:
    QString m_accessKey;
    QString m_secret;
};

} // namespace sv
