#pragma once

// AWS Signature Version 4 (HMAC-SHA256) for one service and region, in its two published forms:
// the Authorization header and the presigned query string. It follows the published canonical
// rules: the path is decoded once and encoded once (S3 signs keys as they are, so dot segments
// and repeated slashes stay unless normalisation is asked for), query names and values are
// RFC 3986 encoded and sorted by bytes, header values are trimmed with inner runs of blanks
// collapsed and repeated names joined with commas in order.
//
// The signed request carries the URL in its wire form (encoded path, canonical query) and the
// exact header list to send.

#include "platform/Error.h"
#include "transports/s3/S3Request.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sv {

struct AwsCredentials {
    QString accessKeyId;
    QString secretAccessKey;
    QString sessionToken; // empty when the credentials are not temporary
};

struct SignedRequest {
    S3Request request; // what to send
    QByteArray canonicalRequest;
    QByteArray stringToSign;
    QByteArray signature;     // lower-case hex
    QByteArray authorization; // the Authorization value (header form only)
};

struct SigV4Options {
    // Removes "." and ".." segments and repeated slashes from the canonical path; S3 does not.
    bool normalizePath = false;
    // Sends the payload digest as x-amz-content-sha256, which S3 requires (header form only).
    bool addContentSha256Header = true;
    // When false the session token is added after signing and so is not part of the signature.
    bool signSessionToken = true;
};

class AwsSigV4Signer {
public:
    static inline const QByteArray kAlgorithm = "AWS4-HMAC-SHA256";
    static inline const QByteArray kUnsignedPayload = "UNSIGNED-PAYLOAD";
    static constexpr qint64 kMaximumExpiry = 604800;

    AwsSigV4Signer(AwsCredentials credentials, QString region, QString service,
                   SigV4Options options = {});

    // Header form: adds Host, x-amz-date, x-amz-content-sha256 (when enabled), the session token
    // and Authorization. An Authorization already present is replaced.
    Result<SignedRequest> sign(const S3Request& request, const QDateTime& at) const;
    // Query form, valid for `expiresSeconds` (1 to 604800) from `at`. Every header of the
    // request (Host included) is signed and must be sent as returned.
    Result<SignedRequest> presign(const S3Request& request, const QDateTime& at,
                                  qint64 expiresSeconds) const;

    // "yyyyMMddTHHmmssZ" in UTC.
    static QByteArray timestamp(const QDateTime& at);
    // date/region/service/aws4_request
    QByteArray credentialScope(const QByteArray& date) const;

    // The path decoded once and encoded once ("/" stays); the empty path is "/".
    static QByteArray encodedPath(const QByteArray& rawPath);
    static QByteArray normalizedPath(const QByteArray& encodedPath);
    static QByteArray canonicalQuery(const QByteArray& rawQuery);
    static QByteArray canonicalHeaderValue(const QByteArray& value);
    struct CanonicalHeaders {
        QByteArray block; // "name:value\n" per name
        QByteArray signedHeaders;
    };
    static CanonicalHeaders canonicalHeaders(const S3Headers& headers);
    static QByteArray canonicalRequest(const QByteArray& method, const QByteArray& canonicalPath,
                                       const QByteArray& canonicalQuery,
                                       const CanonicalHeaders& headers,
                                       const QByteArray& payloadHash);
    static QByteArray stringToSign(const QByteArray& timestamp, const QByteArray& scope,
                                   const QByteArray& canonicalRequest);
    // kSigning of the published derivation: HMAC chain over date, region, service, aws4_request.
    static QByteArray signingKey(const QString& secret, const QByteArray& date,
                                 const QString& region, const QString& service);

    // Refuses header names that are not HTTP tokens and values with control bytes; a line
    // break is only accepted as a folded continuation (followed by a space or tab).
    static Status validateHeaders(const S3Headers& headers);
    // A folded value on one line (each line break and the blanks after it become one space).
    static QByteArray unfold(const QByteArray& value);

private:
    struct Prepared;
    Result<Prepared> prepare(const S3Request& request, const QDateTime& at) const;

    AwsCredentials m_credentials;
    QString m_region;
    QString m_service;
    SigV4Options m_options;
};

} // namespace sv
