// The connection record of every S3-family type turned into endpoint, addressing, signing and
// link base; and the signer those choices configure.
#include "transports/QtPrinters.h"
#include "transports/s3/OstrelS3RequestSerializer.h"
#include "transports/s3family/S3FamilySetup.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kServer = QStringLiteral("s3.nl-ams.scw.cloud");
const QString kRegionHost = QStringLiteral("r.example.com");

ConnectionFields record(bool pathStyle, bool ssl) {
    ConnectionFields f;
    f.s3Bucket = QStringLiteral("bkt");
    f.s3AccessKey = QStringLiteral("AK");
    f.s3SecretKey = QStringLiteral("SK");
    f.s3Region = kRegionHost;
    f.customs3Server = kServer;
    f.customs3Region = QStringLiteral("eu-x-1");
    f.s3PathStyle = pathStyle;
    f.s3Ssl = ssl;
    f.s3V2 = true;
    f.s3Multipart = true;
    return f;
}

S3FamilySetup resolved(const QString& type, const ConnectionFields& f) {
    auto s = S3FamilySetup::resolve(type, f);
    EXPECT_TRUE(s.ok()) << type.toStdString();
    return s.ok() ? *s : S3FamilySetup();
}

struct TypeCase {
    const char* type;
    const char* label;
    const char* host;
    bool pathStyle, ssl, v2, noMultipart;
    const char* regionOverride;
    const char* linkBase;
};

} // namespace

// Path style off, SSL off, V2 and the multipart switch on: what each type takes and fixes.
TEST(S3FamilySetup, EachTypeTakesOrFixesItsChoices) {
    const TypeCase cases[] = {
        {"s3", "Amazon S3", "r.example.com", false, false, false, false, "",
         "http://bkt.r.example.com"},
        // V2 addresses the bucket in the path whatever the path-style switch says.
        {"customs3", "s3.nl-ams.scw.cloud", "s3.nl-ams.scw.cloud", false, false, true, true,
         "eu-x-1", "http://s3.nl-ams.scw.cloud/bkt"},
        {"filebase", "Filebase", "s3.filebase.com", true, true, false, false, "",
         "https://s3.filebase.com/bkt"},
        {"minio", "Minio", "s3.nl-ams.scw.cloud", true, false, false, true, "eu-x-1",
         "http://s3.nl-ams.scw.cloud/bkt"},
        {"scaleway", "Scaleway", "s3.nl-ams.scw.cloud", true, true, false, false, "nl-ams",
         "https://s3.nl-ams.scw.cloud/bkt"},
        {"hetzner", "Hetzner", "s3.nl-ams.scw.cloud", false, true, false, false, "",
         "https://bkt.s3.nl-ams.scw.cloud"},
        {"mega", "MEGA", "s3.nl-ams.scw.cloud", false, true, false, false, "",
         "https://s3.g.s4.mega.io/bkt"},
        {"alibaba", "Alibaba", "s3.nl-ams.scw.cloud", false, true, false, false, "",
         "https://bkt.s3.nl-ams.scw.cloud"},
        {"idrivee2", "IDrive e2", "s3.nl-ams.scw.cloud", true, true, false, false, "",
         "https://s3.nl-ams.scw.cloud/bkt"},
        {"linode", "Linode", "s3.nl-ams.scw.cloud", false, true, false, false, "",
         "https://bkt.s3.nl-ams.scw.cloud"},
        {"spaces", "Spaces", "r.example.com", false, true, false, false, "",
         "https://bkt.r.example.com"},
        {"contabo", "Contabo", "r.example.com", true, true, false, false, "",
         "https://r.example.com/bkt"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        const S3FamilySetup s = resolved(QString::fromLatin1(c.type), record(false, false));
        EXPECT_EQ(s.serviceLabel, QString::fromLatin1(c.label));
        EXPECT_EQ(s.endpointHost, QString::fromLatin1(c.host));
        EXPECT_EQ(s.pathStyle, c.pathStyle);
        EXPECT_EQ(s.ssl, c.ssl);
        EXPECT_EQ(s.v2, c.v2);
        EXPECT_EQ(s.disableMultipart, c.noMultipart);
        EXPECT_EQ(s.regionOverride, QString::fromLatin1(c.regionOverride));
        EXPECT_EQ(s.linkBase, QString::fromLatin1(c.linkBase));
        EXPECT_EQ(s.bucket, QStringLiteral("bkt"));
        EXPECT_TRUE(s.prefix.isEmpty());
    }
}

TEST(S3FamilySetup, ConfigurableTypesFollowTheRecord) {
    ConnectionFields f = record(true, true);
    f.s3V2 = false;
    EXPECT_EQ(resolved("s3", f).linkBase, QStringLiteral("https://r.example.com/bkt"));
    EXPECT_EQ(resolved("customs3", f).linkBase, QStringLiteral("https://s3.nl-ams.scw.cloud/bkt"));
    EXPECT_EQ(resolved("minio", f).linkBase, QStringLiteral("https://s3.nl-ams.scw.cloud/bkt"));
    // The fixed types stay as they are.
    EXPECT_EQ(resolved("hetzner", f).linkBase, QStringLiteral("https://bkt.s3.nl-ams.scw.cloud"));

    // customs3 switches path style on for its server first; the record's choice still wins.
    f.s3PathStyle = false;
    const S3FamilySetup custom = resolved("customs3", f);
    EXPECT_EQ(custom.linkBase, QStringLiteral("https://bkt.s3.nl-ams.scw.cloud"));
    OstrelS3RequestSerializer signer;
    custom.configure(signer);
    EXPECT_FALSE(signer.useNoSubdomain());
    EXPECT_FALSE(signer.useV2Signature());
}

TEST(S3FamilySetup, S3IgnoresTheV2SwitchAndFallsBackToTheGlobalHost) {
    ConnectionFields f = record(false, true);
    f.s3Region.clear();
    const S3FamilySetup s = resolved("s3", f);
    EXPECT_FALSE(s.v2);
    EXPECT_EQ(s.endpointHost, QStringLiteral("s3.amazonaws.com"));
    EXPECT_EQ(s.linkBase, QStringLiteral("https://bkt.s3.amazonaws.com"));
    // The types with a server value fall back too; customs3 and minio need theirs.
    f.customs3Server.clear();
    EXPECT_EQ(resolved("hetzner", f).endpointHost, QStringLiteral("s3.amazonaws.com"));
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("customs3"), f).ok());
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("minio"), f).ok());
}

TEST(S3FamilySetup, RefusesTypesOutsideTheFamilyAndRecordsWithoutBucket) {
    ConnectionFields f = record(false, true);
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("S3"), f).ok());
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("b2"), f).ok());
    f.s3Bucket = QStringLiteral("  ");
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("s3"), f).ok());
    f.s3Bucket = QStringLiteral("/folder");
    EXPECT_FALSE(S3FamilySetup::resolve(QStringLiteral("s3"), f).ok());
}

TEST(S3FamilySetup, BucketValueCarriesTheKeyPrefix) {
    const QDateTime now(QDate(2024, 3, 7), QTime(12, 0));
    const struct {
        const char* value;
        const char* bucket;
        const char* prefix;
    } cases[] = {
        {"my bucket", "mybucket", ""},
        {"a/b/c", "a", "b/c"},
        {"photos//a/", "photos", "a"},
        {"photos/%year%/%month%", "photos", "2024/03"},
        {"%year%", "%year%", ""}, // without "/" placeholders stay
        {"pho tos/20 24", "photos", "2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ConnectionFields f = record(false, true);
        f.s3Bucket = QString::fromLatin1(c.value);
        auto s = S3FamilySetup::resolve(QStringLiteral("s3"), f, now);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->bucket, QString::fromLatin1(c.bucket));
        EXPECT_EQ(s->prefix, QString::fromLatin1(c.prefix));
    }
}

TEST(S3FamilySetup, AliasFormsTheLinkBase) {
    const struct {
        const char* type;
        const char* alias;
        bool ssl;
        bool presigned;
        const char* linkBase;
    } cases[] = {
        {"s3", "cdn.example.com", true, false, "https://cdn.example.com"},
        {"s3", "cdn.example.com", false, false, "http://cdn.example.com"},
        {"s3", "http://cdn.example.com", true, false, "http://cdn.example.com"},
        // A scheme in capitals is still a scheme: https stays https.
        {"s3", "HTTPS://cdn.example.com/", false, false, "HTTPS://cdn.example.com"},
        {"s3", "Http://cdn.example.com", true, false, "Http://cdn.example.com"},
        {"s3", "cdn.example.com", true, true, "https://bkt.r.example.com"},
        {"hetzner", "cdn.example.com", false, false, "https://cdn.example.com"},
        {"mega", "tenant", false, false, "https://s3.g.s4.mega.io/tenant/bkt"},
        {"mega", "tenant", false, true, "https://s3.g.s4.mega.io/bkt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.alias);
        ConnectionFields f = record(false, c.ssl);
        f.s3Alias = QString::fromLatin1(c.alias);
        f.s3Presigned = c.presigned;
        const S3FamilySetup s = resolved(QString::fromLatin1(c.type), f);
        EXPECT_EQ(s.linkBase, QString::fromLatin1(c.linkBase));
        EXPECT_EQ(s.alias.isEmpty(), c.presigned);
    }
}

TEST(S3FamilySetup, TypedSchemeOnTheEndpointIsNotPartOfTheHost) {
    ConnectionFields f = record(true, false);
    f.s3V2 = false;
    f.customs3Server = QStringLiteral(" HTTPS://minio.example.com:9000/ ");
    const S3FamilySetup https = resolved("customs3", f);
    EXPECT_EQ(https.endpointHost, QStringLiteral("minio.example.com:9000"));
    EXPECT_TRUE(https.ssl);
    EXPECT_EQ(https.linkBase, QStringLiteral("https://minio.example.com:9000/bkt"));
    EXPECT_EQ(https.linkHost(), QStringLiteral("minio.example.com:9000"));

    f.customs3Server = QStringLiteral("http://minio.example.com:9000");
    const S3FamilySetup http = resolved("minio", f);
    EXPECT_EQ(http.endpointHost, QStringLiteral("minio.example.com:9000"));
    EXPECT_FALSE(http.ssl);
}

TEST(S3FamilySetup, ScalewaySignsWithTheRegionInsideItsServer) {
    ConnectionFields f = record(false, false);
    f.customs3Server = QStringLiteral("s3.fr-par.scw.cloud");
    EXPECT_EQ(resolved("scaleway", f).regionOverride, QStringLiteral("fr-par"));
    EXPECT_EQ(resolved("scaleway", f).signingRegion(), QStringLiteral("fr-par"));
    // Too short to hold a region: no override, the signer's default region.
    f.customs3Server = QStringLiteral("s3.local");
    EXPECT_EQ(resolved("scaleway", f).regionOverride, QString());
    EXPECT_EQ(resolved("scaleway", f).signingRegion(), QStringLiteral("us-east-1"));
}

TEST(S3FamilySetup, ConfiguresTheSigner) {
    ConnectionFields f = record(false, true);
    f.s3ReducedRedundancy = true;
    f.s3IntelligentTiering = true;
    OstrelS3RequestSerializer signer;
    resolved("customs3", f).configure(signer);
    EXPECT_EQ(signer.region(), kServer);
    EXPECT_EQ(signer.regionOverride(), QStringLiteral("eu-x-1"));
    EXPECT_EQ(signer.bucket(), QStringLiteral("bkt"));
    EXPECT_TRUE(signer.useV2Signature());
    EXPECT_TRUE(signer.useSSL());
    EXPECT_TRUE(signer.useReducedRedundancy());
    EXPECT_TRUE(signer.useIntelligentTiering());
    EXPECT_FALSE(signer.useNoSubdomain());

    // Presigned links sign with the region the uploads sign with.
    f.s3Region = QStringLiteral("s3-eu-west-1.amazonaws.com");
    EXPECT_EQ(resolved("s3", f).signingRegion(), QStringLiteral("eu-west-1"));
    EXPECT_EQ(resolved("customs3", f).signingRegion(), QStringLiteral("eu-x-1"));
    f.customs3Region.clear();
    EXPECT_EQ(resolved("minio", f).signingRegion(), QStringLiteral("us-east-1"));
}
