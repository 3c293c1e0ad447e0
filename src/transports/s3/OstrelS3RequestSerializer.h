#pragma once

// Builds and signs the requests of one S3 transfer: knows the store's endpoint host, the bucket
// and the credentials, computes the endpoint URL, adds the storage class, strips the headers
// that must not travel with multipart part and completion requests, and signs with Signature
// Version 4 (default) or Version 2. It keeps no state between two signings; configure it before
// the first request and only read it afterwards.

#include "platform/Error.h"
#include "transports/s3/AwsSigV4Signer.h"
#include "transports/s3/S3Request.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace sv {

class OstrelS3RequestSerializer {
public:
    using Clock = std::function<QDateTime()>;

    static inline const QByteArray kDefaultContentType = "binary/octet-stream";

    OstrelS3RequestSerializer();

    void setAccessKeyID(const QString& accessKey, const QString& secret);
    QString accessKey() const { return m_accessKey; }
    QString secret() const { return m_secret; }
    QString bucket() const { return m_bucket; }
    void setBucket(const QString& bucket) { m_bucket = bucket; }
    // The store's endpoint host, optionally with ":port"; never a region code.
    QString region() const { return m_region; }
    void setRegion(const QString& region) { m_region = region; }
    // Region code for SigV4 when `region` is not one of the Amazon S3 hosts.
    QString regionOverride() const { return m_regionOverride; }
    void setRegionOverride(const QString& code) { m_regionOverride = code; }
    bool useSSL() const { return m_useSSL; }
    void setUseSSL(bool on) { m_useSSL = on; }
    bool useReducedRedundancy() const { return m_useReducedRedundancy; }
    void setUseReducedRedundancy(bool on) { m_useReducedRedundancy = on; }
    bool useIntelligentTiering() const { return m_useIntelligentTiering; }
    void setUseIntelligentTiering(bool on) { m_useIntelligentTiering = on; }
    // V2 signing; it always addresses the bucket in the path.
    bool useV2Signature() const { return m_useV2Signature; }
    void setUseV2Signature(bool on) { m_useV2Signature = on; }
    // Path-style addressing (bucket in the path instead of the host).
    bool useNoSubdomain() const { return m_useNoSubdomain; }
    void setUseNoSubdomain(bool on) { m_useNoSubdomain = on; }
    // The time source of x-amz-date and Date (the system clock unless a test sets one).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Default headers copied into every request built here; an empty value removes the header.
    void setValue(const QString& value, const QString& headerField);
    // The layer's own Accept-Language and User-Agent, then the headers set with setValue.
    S3Headers HTTPRequestHeaders() const;

    QString endpointURL() const;
    QString getRegionStringFromRegion(const QString& region) const;

    // A request for `URLString` with the default headers, signed.
    Result<S3Request> requestWithMethod(const QByteArray& method, const QString& URLString) const;
    // A signed copy of `request` (the argument is not changed); every signing starts again from
    // the request as handed in, so a request may be signed again after it was changed. Fails
    // with "Access Key and Secret Required" when a credential is missing or empty.
    Result<S3Request>
    requestBySettingAuthorizationHeadersForRequest(const S3Request& request) const;
    // SigV4 of a request already prepared by the signing entry.
    Result<SignedRequest> signS3RequestV4(const S3Request& request) const;

    // The canonical pieces, under the names callers know them by.
    static QByteArray getCanonicalizedQueryString(const QByteArray& query);
    static QByteArray getCanonicalizedHeaderString(const S3Headers& headers);
    static QByteArray getSignedHeadersString(const S3Headers& headers);
    static QByteArray getCanonicalizedRequest(const QByteArray& method, const QByteArray& path,
                                              const QByteArray& query, const S3Headers& headers,
                                              const QByteArray& contentSha256);
    static QByteArray getV4DerivedKey(const QString& secret, const QByteArray& date,
                                      const QString& region, const QString& service);

private:
    Result<S3Request> signV2(const S3Request& request) const;
    QDateTime now() const;

    QString m_accessKey;
    QString m_secret;
    QString m_bucket;
    QString m_region;
    QString m_regionOverride;
    bool m_useSSL = true;
    bool m_useReducedRedundancy = false;
    bool m_useIntelligentTiering = false;
    bool m_useV2Signature = false;
    bool m_useNoSubdomain = false;
    S3Headers m_baseHeaders;
    S3Headers m_defaultHeaders;
    Clock m_clock;
};

} // namespace sv
