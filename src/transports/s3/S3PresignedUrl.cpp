#include "transports/s3/S3PresignedUrl.h"

#include "platform/Log.h"
#include "transports/s3/AwsSigV4Signer.h"
#include "transports/s3/S3Encoding.h"
#include "transports/s3/S3RegionTable.h"

#include <QRegularExpression>

namespace sv {

namespace {

const QString kAwsDomain = QStringLiteral(".amazonaws.com");
const QString kAwsChinaDomain = QStringLiteral(".amazonaws.com.cn");

bool isRegionCode(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^[a-z]{2}(-[a-z]+)+-[0-9]+$"));
    return code.match(text).hasMatch();
}

} // namespace

QString S3PresignedUrl::signingRegion(const QString& region) {
    const QString fromTable = S3RegionTable::regionCodeForHost(region);
    if (!fromTable.isEmpty())
        return fromTable;
    const QString lower = region.trimmed().toLower();
    // Without a dot or a port it is a region code, also one of a non-Amazon store ("fr-par").
    if (!lower.contains(QLatin1Char('.')) && !lower.contains(QLatin1Char(':')))
        return lower;
    QString prefix;
    if (lower.endsWith(kAwsChinaDomain))
        prefix = lower.chopped(kAwsChinaDomain.size());
    else if (lower.endsWith(kAwsDomain))
        prefix = lower.chopped(kAwsDomain.size());
    else
        return S3RegionTable::kDefaultRegionCode;
    // "s3-eu-west-1", "s3.eu-south-1", "bucket.s3.dualstack.eu-west-1", "af-south-1".
    const QStringList labels = prefix.split(QLatin1Char('.'));
    for (qsizetype i = labels.size() - 1; i >= 0; --i) {
        QString label = labels[i];
        if (label.startsWith(QLatin1String("s3-")))
            label = label.mid(3);
        if (isRegionCode(label))
            return label;
    }
    return S3RegionTable::kDefaultRegionCode;
}

QString S3PresignedUrl::endpointHost(const QString& endpoint) {
    QString host = endpoint.trimmed();
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")})
        if (host.startsWith(scheme, Qt::CaseInsensitive))
            host = host.mid(scheme.size());
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9._-]+(:[0-9]{1,5})?$"));
    if (!valid.match(host).hasMatch())
        return QString();
    return host;
}

std::optional<QString>
S3PresignedUrl::getS3PreSignedUrl(const QString& destination, const QString& s3_access_key_str,
                                  const QString& s3_bucket_str, const QString& s3_region,
                                  const QString& s3_secret_key_str, bool s3_ssl_bool,
                                  const QString& s3_endpoint, bool s3_path_style_bool) {
    SV_LOG_INFO(QStringLiteral("Generating presigned S3 URL for %1…").arg(destination));
    const auto url =
        getS3PreSignedUrlV4(destination, s3_access_key_str, s3_bucket_str, s3_region,
                            s3_secret_key_str, s3_ssl_bool, s3_endpoint, s3_path_style_bool);
    if (!url || url->isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Presigned S3 URL was nil…"));
        return std::nullopt;
    }
    return url;
}

std::optional<QString>
S3PresignedUrl::getS3PreSignedUrlV4(const QString& destination, const QString& s3_access_key_str,
                                    const QString& s3_bucket_str, const QString& s3_region,
                                    const QString& s3_secret_key_str, bool s3_ssl_bool,
                                    const QString& s3_endpoint, bool s3_path_style_bool) {
    return getS3PreSignedUrlV4(destination, s3_access_key_str, s3_bucket_str, s3_region,
                               s3_secret_key_str, s3_ssl_bool, s3_endpoint, s3_path_style_bool,
                               QDateTime::currentDateTimeUtc(), kDefaultExpiry);
}

std::optional<QString>
S3PresignedUrl::getS3PreSignedUrlV4(const QString& destination, const QString& s3_access_key_str,
                                    const QString& s3_bucket_str, const QString& s3_region,
                                    const QString& s3_secret_key_str, bool s3_ssl_bool,
                                    const QString& s3_endpoint, bool s3_path_style_bool,
                                    const QDateTime& at, qint64 expiresSeconds) {
    QString region = s3_region;
    if (region.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Falling back to region us-east-1 since parameter is nil…"));
        region = S3RegionTable::kDefaultRegionCode;
    }
    if (destination.isEmpty() || s3_access_key_str.isEmpty() || s3_secret_key_str.isEmpty() ||
        s3_bucket_str.isEmpty() || region.isEmpty() || s3_endpoint.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Not generating presigned URL because parameter is missing…"));
        SV_LOG_ERROR(QStringLiteral("destination: %1 accessKey: %2 secretKey: %3 bucket: %4 "
                                    "region: %5 endpoint: %6")
                         .arg(destination.size())
                         .arg(s3_access_key_str.size())
                         .arg(s3_secret_key_str.size())
                         .arg(s3_bucket_str.size())
                         .arg(region.size())
                         .arg(s3_endpoint.size()));
        return std::nullopt;
    }
    const QString signing = signingRegion(region);
    QString host = endpointHost(s3_endpoint).toLower();
    if (host.isEmpty() || signing.isEmpty())
        return std::nullopt;

    const QString objectPath = destination.section(QLatin1Char('?'), 0, 0);
    QString path;
    if (s3_path_style_bool) {
        const QString rooted = objectPath.isEmpty() || objectPath.startsWith(QLatin1Char('/'))
                                   ? objectPath
                                   : QLatin1Char('/') + objectPath;
        path = S3Encoding::s3EncodePathSegments(QLatin1Char('/') + s3_bucket_str + rooted);
    } else {
        const QString bucketHost = s3_bucket_str.toLower() + QLatin1Char('.');
        if (!host.startsWith(bucketHost))
            host = bucketHost + host;
        path = S3Encoding::s3EncodePathSegments(objectPath);
    }

    S3Request request;
    request.method = "GET";
    request.url =
        (s3_ssl_bool ? QStringLiteral("https://") : QStringLiteral("http://")) + host + path;
    request.payloadHash = AwsSigV4Signer::kUnsignedPayload;
    const AwsSigV4Signer signer(AwsCredentials{s3_access_key_str, s3_secret_key_str, {}}, signing,
                                QStringLiteral("s3"));
    auto presigned = signer.presign(request, at, expiresSeconds);
    if (!presigned) {
        SV_LOG_ERROR(
            QStringLiteral("Not generating presigned URL: %1").arg(presigned.error().message));
        return std::nullopt;
    }
    return presigned->request.url;
}

} // namespace sv
