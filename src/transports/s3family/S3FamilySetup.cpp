#include "transports/s3family/S3FamilySetup.h"

#include "transports/ProviderHosts.h"
#include "transports/s3/OstrelS3RequestSerializer.h"
#include "transports/s3/S3RegionTable.h"
#include "upload/UploadNaming.h"

#include <QStringList>

namespace sv {

namespace {

const QLatin1String kHttps("https://");
const QLatin1String kHttp("http://");

QString chopSlashes(QString text) {
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString trimSlashes(QString text) {
    text = chopSlashes(text);
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    return text;
}

Error missingDetails() {
    return makeError(kAppErrorDomain, 1, QStringLiteral("Required credentials are missing."));
}

} // namespace

bool S3FamilySetup::hasHttpScheme(const QString& text) {
    return text.startsWith(kHttps, Qt::CaseInsensitive) ||
           text.startsWith(kHttp, Qt::CaseInsensitive);
}

QString S3FamilySetup::bareHost(const QString& text, bool* https) {
    QString host = text.trimmed();
    const bool secure = host.startsWith(kHttps, Qt::CaseInsensitive);
    if (https)
        *https = secure;
    if (secure)
        host = host.mid(kHttps.size());
    else if (host.startsWith(kHttp, Qt::CaseInsensitive))
        host = host.mid(kHttp.size());
    return chopSlashes(host);
}

Result<S3FamilySetup> S3FamilySetup::resolve(const QString& uploadMethod,
                                             const ConnectionFields& fields, const QDateTime& now) {
    const S3FamilyType* type = S3FamilyTypes::find(uploadMethod);
    if (!type)
        return makeError(
            kAppErrorDomain, 2,
            QStringLiteral("The connection type %1 is not an S3 service.").arg(uploadMethod));
    S3FamilySetup s;
    s.type = *type;

    // Bucket and key prefix: a value with "/" carries a folder (placeholders expanded first);
    // without one its text is the bucket as it stands.
    QString bucket = fields.s3Bucket;
    bucket.remove(QLatin1Char(' '));
    if (bucket.contains(QLatin1Char('/'))) {
        if (bucket.contains(QLatin1Char('%')))
            bucket = pathByReplacingPlaceholders(bucket, now);
        QStringList parts = bucket.split(QLatin1Char('/'));
        s.bucket = parts.takeFirst();
        parts.removeAll(QString());
        s.prefix = parts.join(QLatin1Char('/'));
    } else {
        s.bucket = bucket;
    }

    QString rawHost;
    switch (type->endpoint) {
    case S3FamilyType::Endpoint::S3Region:
        rawHost = S3RegionTable::canonicalHost(fields.s3Region);
        break;
    case S3FamilyType::Endpoint::Customs3Server:
        rawHost = fields.customs3Server;
        break;
    case S3FamilyType::Endpoint::Fixed:
        rawHost = providerhosts::value({type->fixedHostKey, type->fixedHost});
        break;
    }
    // A host typed with "https://" (in any case) is reached over https.
    bool typedHttps = false;
    s.endpointHost = bareHost(rawHost, &typedHttps);
    if (s.endpointHost.isEmpty() && type->globalFallback)
        s.endpointHost = providerhosts::value(providerhosts::s3GlobalHost());
    if (s.endpointHost.isEmpty() || s.bucket.isEmpty())
        return missingDetails();

    s.serviceLabel = type->serviceLabel.isEmpty() ? fields.customs3Server : type->serviceLabel;
    if (type->serverSigner && !fields.customs3Region.isEmpty())
        s.regionOverride = fields.customs3Region;
    // Scaleway hosts read "s3.<region>.scw.cloud"; a shorter value has no region to take.
    if (type->regionFromServer && s.endpointHost.size() >= 9)
        s.regionOverride = s.endpointHost.mid(3, 6);
    s.pathStyle = type->pathStyle.value_or(fields.s3PathStyle);
    s.ssl = type->ssl.value_or(fields.s3Ssl) || typedHttps;
    s.v2 = type->v2Switch && fields.s3V2;
    s.disableMultipart = type->multipartSwitch && fields.s3Multipart;
    s.publicRead = !fields.s3Acl;
    s.reducedRedundancy = fields.s3ReducedRedundancy;
    s.intelligentTiering = fields.s3IntelligentTiering;
    s.presigned = fields.s3Presigned;
    s.alias = s.presigned ? QString() : fields.s3Alias.trimmed();

    if (type->linkBase == S3FamilyType::LinkBase::MegaPublic) {
        // Always https on the public host; an empty alias leaves no empty path segment.
        const QString alias = trimSlashes(s.alias);
        s.linkBase = QStringLiteral("https://%1%2/%3")
                         .arg(S3FamilyTypes::kMegaPublicHost,
                              alias.isEmpty() ? QString() : QLatin1Char('/') + alias, s.bucket);
    } else if (!s.alias.isEmpty()) {
        s.linkBase = chopSlashes(s.withScheme(s.alias));
    } else {
        OstrelS3RequestSerializer signer;
        s.configure(signer);
        s.linkBase = signer.endpointURL();
    }
    return s;
}

void S3FamilySetup::configure(OstrelS3RequestSerializer& signer) const {
    signer.setRegion(endpointHost);
    if (type.serverSigner) {
        signer.setUseNoSubdomain(true);
        signer.setUseV2Signature(v2);
    }
    if (!regionOverride.isEmpty())
        signer.setRegionOverride(regionOverride);
    signer.setBucket(bucket);
    signer.setUseSSL(ssl);
    signer.setUseReducedRedundancy(reducedRedundancy);
    signer.setUseIntelligentTiering(intelligentTiering);
    signer.setUseNoSubdomain(pathStyle);
}

QString S3FamilySetup::signingRegion() const {
    OstrelS3RequestSerializer signer;
    configure(signer);
    return signer.getRegionStringFromRegion(signer.region());
}

QString S3FamilySetup::linkHost() const {
    const qsizetype start = linkBase.indexOf(QLatin1String("://"));
    const QString rest = start < 0 ? linkBase : linkBase.mid(start + 3);
    return rest.section(QLatin1Char('/'), 0, 0);
}

QString S3FamilySetup::withScheme(const QString& text) const {
    if (hasHttpScheme(text))
        return text;
    return (ssl ? QStringLiteral("https://") : QStringLiteral("http://")) + text;
}

} // namespace sv
