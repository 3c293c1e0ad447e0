#include "transports/s3/OstrelS3RequestSerializer.h"

#include "transports/s3/AwsSigV2Signer.h"
#include "transports/s3/RequestUrl.h"
#include "transports/s3/S3Errors.h"
#include "transports/s3/S3RegionTable.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace sv {

namespace {

const QByteArray kService = "s3";
const QByteArray kStorageClass = "x-amz-storage-class";

QByteArray acceptLanguage() {
    QStringList parts;
    const QStringList languages = QLocale::system().uiLanguages();
    for (qsizetype i = 0; i < languages.size() && i < 6; ++i)
        parts << QStringLiteral("%1;q=%2").arg(languages[i]).arg(1.0 - 0.1 * double(i), 0, 'g', 1);
    return parts.isEmpty() ? QByteArray("en;q=1") : parts.join(QStringLiteral(", ")).toUtf8();
}

QByteArray userAgent() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("5");
    return QStringLiteral("Skyvessel/%1 (Linux)").arg(version).toUtf8();
}

bool isMultipartPartOrCompletion(const QString& url) {
    return url.contains(QLatin1String("&uploadId=")) || url.contains(QLatin1String("?uploadId="));
}

} // namespace

OstrelS3RequestSerializer::OstrelS3RequestSerializer()
    : m_region(S3RegionTable::kGlobalHost) {
    m_baseHeaders.append(S3Header{"Accept-Language", acceptLanguage()});
    m_baseHeaders.append(S3Header{"User-Agent", userAgent()});
}

void OstrelS3RequestSerializer::setAccessKeyID(const QString& accessKey, const QString& secret) {
    m_accessKey = accessKey;
    m_secret = secret;
}

void OstrelS3RequestSerializer::setValue(const QString& value, const QString& headerField) {
    S3Request holder;
    holder.headers = m_defaultHeaders;
    if (value.isEmpty())
        holder.removeHeader(headerField.toUtf8());
    else
        holder.setHeader(headerField.toUtf8(), value.toUtf8());
    m_defaultHeaders = holder.headers;
}

S3Headers OstrelS3RequestSerializer::HTTPRequestHeaders() const {
    S3Request holder;
    holder.headers = m_baseHeaders;
    for (const S3Header& h : m_defaultHeaders)
        holder.setHeader(h.name, h.value);
    return holder.headers;
}

QString OstrelS3RequestSerializer::endpointURL() const {
    const QString scheme = m_useSSL ? QStringLiteral("https") : QStringLiteral("http");
    if (m_bucket.isEmpty())
        return QStringLiteral("%1://%2").arg(scheme, m_region);
    if (m_useV2Signature || m_useNoSubdomain)
        return QStringLiteral("%1://%2/%3").arg(scheme, m_region, m_bucket);
    return QStringLiteral("%1://%2.%3").arg(scheme, m_bucket, m_region);
}

QString OstrelS3RequestSerializer::getRegionStringFromRegion(const QString& region) const {
    const QString code = S3RegionTable::regionCodeForHost(region);
    if (!code.isEmpty())
        return code;
    if (!m_regionOverride.isEmpty())
        return m_regionOverride;
    return S3RegionTable::kDefaultRegionCode;
}

QDateTime OstrelS3RequestSerializer::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

Result<S3Request> OstrelS3RequestSerializer::requestWithMethod(const QByteArray& method,
                                                               const QString& URLString) const {
    S3Request request;
    request.method = method;
    request.url = URLString;
    request.headers = HTTPRequestHeaders();
    return requestBySettingAuthorizationHeadersForRequest(request);
}

Result<S3Request> OstrelS3RequestSerializer::requestBySettingAuthorizationHeadersForRequest(
    const S3Request& request) const {
    if (m_accessKey.isEmpty() || m_secret.isEmpty())
        return makeError(s3::kErrorDomain, s3::kMissingCredentials, s3::kMissingCredentialsMessage);
    S3Request copy = request;
    const bool multipart = isMultipartPartOrCompletion(copy.url);
    if (multipart) {
        // Parts and the completion inherit these from the start of the upload.
        copy.removeHeader("x-amz-acl");
        copy.removeHeader("x-amz-server-side-encryption");
        copy.removeHeader("x-amz-meta-is-landingpage");
    }
    if (!multipart && !copy.url.contains(QLatin1String("?tagging"))) {
        if (m_useReducedRedundancy)
            copy.setHeader(kStorageClass, "REDUCED_REDUNDANCY");
        if (m_useIntelligentTiering)
            copy.setHeader(kStorageClass, "INTELLIGENT_TIERING");
    }
    if (m_useV2Signature)
        return signV2(copy);

    auto signedRequest = signS3RequestV4(copy);
    if (!signedRequest)
        return signedRequest.error();
    return signedRequest->request;
}

Result<SignedRequest> OstrelS3RequestSerializer::signS3RequestV4(const S3Request& request) const {
    S3Request copy = request;
    if (!copy.hasHeader("Content-Type"))
        copy.setHeader("Content-Type", kDefaultContentType);
    // The transport adds Content-Length itself; a length that is signed must be the body's.
    const qint64 declaredLength = copy.header("Content-Length").value_or(QByteArray()).toLongLong();
    if (declaredLength > 0 && copy.payloadHash.isEmpty())
        copy.setHeader("Content-Length", QByteArray::number(copy.body.size()));
    else if (declaredLength <= 0)
        copy.removeHeader("Content-Length");
    const AwsSigV4Signer signer(AwsCredentials{m_accessKey, m_secret, {}},
                                getRegionStringFromRegion(m_region), QString::fromLatin1(kService));
    return signer.sign(copy, now());
}

Result<S3Request> OstrelS3RequestSerializer::signV2(const S3Request& request) const {
    auto url = RequestUrl::parse(request.url);
    if (!url)
        return url.error();
    // V2 addresses the bucket in the path; a URL built without it names the bucket apart.
    const QByteArray path = AwsSigV4Signer::encodedPath(url->rawPath());
    const QByteArray bucketPath = '/' + m_bucket.toUtf8();
    const bool bucketInPath = path == bucketPath || path.startsWith(bucketPath + '/');
    const AwsSigV2Signer signer(m_accessKey, m_secret);
    auto signedRequest = signer.sign(request, AwsSigV2Signer::httpDate(now()),
                                     m_bucket.isEmpty() || bucketInPath ? QString() : m_bucket);
    if (!signedRequest)
        return signedRequest.error();
    return signedRequest->request;
}

QByteArray OstrelS3RequestSerializer::getCanonicalizedQueryString(const QByteArray& query) {
    return AwsSigV4Signer::canonicalQuery(query);
}

QByteArray OstrelS3RequestSerializer::getCanonicalizedHeaderString(const S3Headers& headers) {
    return AwsSigV4Signer::canonicalHeaders(headers).block;
}

QByteArray OstrelS3RequestSerializer::getSignedHeadersString(const S3Headers& headers) {
    return AwsSigV4Signer::canonicalHeaders(headers).signedHeaders;
}

QByteArray OstrelS3RequestSerializer::getCanonicalizedRequest(const QByteArray& method,
                                                              const QByteArray& path,
                                                              const QByteArray& query,
                                                              const S3Headers& headers,
                                                              const QByteArray& contentSha256) {
    return AwsSigV4Signer::canonicalRequest(method, path, AwsSigV4Signer::canonicalQuery(query),
                                            AwsSigV4Signer::canonicalHeaders(headers),
                                            contentSha256);
}

QByteArray OstrelS3RequestSerializer::getV4DerivedKey(const QString& secret, const QByteArray& date,
                                                      const QString& region,
                                                      const QString& service) {
    return AwsSigV4Signer::signingKey(secret, date, region, service);
}

} // namespace sv
