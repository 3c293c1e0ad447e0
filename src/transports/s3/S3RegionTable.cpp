#include "transports/s3/S3RegionTable.h"

namespace sv {

namespace {

S3Region dash(const char* code, const char* name) {
    const QString c = QString::fromLatin1(code);
    return {c, QString::fromUtf8(name), QStringLiteral("s3-%1.amazonaws.com").arg(c)};
}

S3Region dot(const char* code, const char* name, const char* domain = "amazonaws.com") {
    const QString c = QString::fromLatin1(code);
    return {c, QString::fromUtf8(name),
            QStringLiteral("s3.%1.%2").arg(c, QString::fromLatin1(domain))};
}

} // namespace

const QList<S3Region>& S3RegionTable::rows() {
    static const QList<S3Region> table{
        {kDefaultRegionCode, QStringLiteral("US Standard (N. Virginia)"), kGlobalHost},
        dash("us-west-2", "US West (Oregon)"),
        dash("us-west-1", "US West (Northern California)"),
        dash("eu-west-1", "EU (Ireland)"),
        dash("eu-central-1", "EU (Frankfurt)"),
        dash("ap-southeast-1", "Asia Pacific (Singapore)"),
        dash("ap-southeast-2", "Asia Pacific (Sydney)"),
        dash("ap-northeast-1", "Asia Pacific (Tokyo)"),
        dash("sa-east-1", "South America (Sao Paulo)"),
        dot("cn-north-1", "China (Beijing)", "amazonaws.com.cn"),
        dash("ca-central-1", "Canada (Central)"),
        dash("ap-south-1", "Asia Pacific (Mumbai)"),
        dash("eu-west-2", "EU (London)"),
        dash("eu-west-3", "EU (Paris)"),
        dash("us-east-2", "US East (Ohio)"),
        dot("eu-south-1", "EU (Milan)"),
        dot("eu-north-1", "EU (Stockholm)"),
        dot("af-south-1", "Africa (Cape Town)"),
        dash("ap-east-1", "Asia Pacific (Hong Kong)"),
        dash("ap-south-2", "Asia Pacific (Hyderabad)"),
        dash("ap-southeast-3", "Asia Pacific (Jakarta)"),
        dash("ap-southeast-4", "Asia Pacific (Melbourne)"),
        dash("ap-northeast-3", "Asia Pacific (Osaka)"),
        dash("ap-northeast-2", "Asia Pacific (Seoul)"),
        dot("cn-northwest-1", "China (Ningxia)", "amazonaws.com.cn"),
        dot("eu-south-2", "EU (Spain)"),
        dash("eu-central-2", "EU (Zurich)"),
        dash("us-east-1", "US East (N. Virginia)"),
    };
    return table;
}

const QList<S3Region>& S3RegionTable::pageRows() {
    // Positions in rows(): the United States, Canada, Europe, Asia Pacific, South America,
    // China, Africa.
    static constexpr int kOrder[] = {0, 14, 27, 2,  1, 10, 4,  26, 3,  12, 13, 15, 25, 16,
                                     5, 6,  20, 21, 7, 23, 22, 11, 18, 19, 8,  9,  24, 17};
    static const QList<S3Region> table = [] {
        QList<S3Region> out;
        for (int at : kOrder)
            out << rows().at(at);
        return out;
    }();
    return table;
}

QString S3RegionTable::canonicalHost(const QString& stored) {
    return stored == kMalformedCapeTownHost ? QStringLiteral("s3.af-south-1.amazonaws.com")
                                            : stored;
}

QString S3RegionTable::regionCodeForHost(const QString& host) {
    const QString canonical = canonicalHost(host);
    for (const S3Region& row : rows())
        if (row.host == canonical)
            return row.code;
    return QString();
}

} // namespace sv
