#pragma once

// The Amazon S3 endpoint hosts that the S3 connection page stores in a connection's region
// field, with the region code each one signs with. The hosts are stored in connection records,
// so their spelling must not change; the one malformed host an older table stored for Cape Town
// ("af-south-1.amazonaws.com", no service label) is read as the host it meant.

#include <QList>
#include <QString>

namespace sv {

struct S3Region {
    QString code;        // SigV4 credential-scope region, "eu-west-1"
    QString displayName; // as the connection page shows it
    QString host;        // endpoint host stored in the connection record
};

class S3RegionTable {
public:
    static inline const QString kGlobalHost = QStringLiteral("s3.amazonaws.com");
    static inline const QString kDefaultRegionCode = QStringLiteral("us-east-1");

    // In lookup order; two rows give us-east-1 (the global host and the region's own host).
    static const QList<S3Region>& rows();
    // The same rows in the order the S3 connection page lists them (the global host first).
    static const QList<S3Region>& pageRows();
    static inline const QString kMalformedCapeTownHost = QStringLiteral("af-south-1.amazonaws.com");
    // The host a stored value names: the value itself, the older Cape Town host mended.
    static QString canonicalHost(const QString& stored);
    // The code of the first row whose host equals `host` (canonical) exactly, or an empty string.
    static QString regionCodeForHost(const QString& host);
};

} // namespace sv
