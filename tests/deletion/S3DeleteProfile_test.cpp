// How a delete on each type of the S3 family addresses and signs its request: the rows where
// the types differ, not the whole table.

#include "deletion/DeleteFrame.h"
#include "deletion/S3DeleteMember.h"
#include "platform/UserDefaults.h"
#include "transports/ProviderHosts.h"
#include "transports/s3/OstrelS3RequestSerializer.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Row {
    const char* type;
    ConnectionFields fields;
    const char* endpoint; // the bucket's base URL
    const char* signingRegion;
    bool v2;
};

ConnectionFields fields(const char* server, const char* region = "", bool ssl = false,
                        bool pathStyle = false, bool v2 = false) {
    ConnectionFields f;
    f.s3Bucket = QStringLiteral("media/uploads");
    f.customs3Server = QString::fromLatin1(server);
    f.s3Region = QString::fromLatin1(server);
    f.customs3Region = QString::fromLatin1(region);
    f.s3Ssl = ssl;
    f.s3PathStyle = pathStyle;
    f.s3V2 = v2;
    return f;
}

} // namespace

TEST(S3DeleteProfile, EachTypeAddressesAndSignsAsItsRowSays) {
    const std::vector<Row> rows = {
        {"s3", fields("", "", true), "https://media.s3.amazonaws.com", "", false},
        {"minio", fields("minio.example:9000", "eu-1"), "http://minio.example:9000/media", "eu-1",
         false},
        {"customs3", fields("store.example", "", true, false, true), "https://store.example/media",
         "", true},
        {"hetzner", fields("fsn1.your-objectstorage.com"),
         "https://fsn1.your-objectstorage.com/media", "", false},
        {"mega", fields("s3.eu-central-1.s4.mega.io"), "https://s3.eu-central-1.s4.mega.io/media",
         "", false},
        {"spaces", fields("ams3.digitaloceanspaces.com"),
         "https://media.ams3.digitaloceanspaces.com", "", false},
        {"linode", fields("eu-central-1.linodeobjects.com"),
         "https://media.eu-central-1.linodeobjects.com", "", false},
        {"scaleway", fields("s3.fr-par.scw.cloud"), "https://s3.fr-par.scw.cloud/media", "fr-par",
         false},
        // Too short to hold a region: none is derived.
        {"scaleway", fields("s3.x"), "https://s3.x/media", "", false},
        {"filebase", fields("ignored.example"), "https://s3.filebase.com/media", "", false},
    };
    for (const Row& row : rows) {
        OstrelS3RequestSerializer signer;
        const Status configured =
            configureS3Delete(QString::fromLatin1(row.type), row.fields, signer);
        ASSERT_TRUE(configured.ok()) << row.type;
        EXPECT_EQ(signer.endpointURL().toStdString(), row.endpoint) << row.type;
        EXPECT_EQ(signer.regionOverride().toStdString(), row.signingRegion) << row.type;
        EXPECT_EQ(signer.useV2Signature(), row.v2) << row.type;
    }
}

TEST(S3DeleteProfile, TheFixedHostsAreSettingsAndTheCustomServerNamesTheProvider) {
    UserDefaults::standard().setObject(providerhosts::filebaseHost().key,
                                       QStringLiteral("127.0.0.1:9"));
    UserDefaults::standard().setObject(providerhosts::s3GlobalHost().key,
                                       QStringLiteral("s3.test.example"));
    OstrelS3RequestSerializer filebase, s3;
    ASSERT_TRUE(configureS3Delete(QStringLiteral("filebase"), fields(""), filebase).ok());
    ASSERT_TRUE(configureS3Delete(QStringLiteral("s3"), fields("", "", true), s3).ok());
    EXPECT_EQ(filebase.endpointURL(), QStringLiteral("https://127.0.0.1:9/media"));
    EXPECT_EQ(s3.endpointURL(), QStringLiteral("https://media.s3.test.example"));
    UserDefaults::standard().setObject(providerhosts::filebaseHost().key, QVariant());
    UserDefaults::standard().setObject(providerhosts::s3GlobalHost().key, QVariant());

    EXPECT_EQ(DeleteFrame::providerWord(
                  QStringLiteral("customs3"), {},
                  {{QStringLiteral("customs3_server"), QStringLiteral("store.example")}}),
              QStringLiteral("store.example"));
    EXPECT_EQ(DeleteFrame::providerWord(QStringLiteral("idrivee2"), {}, {}),
              QStringLiteral("IDrive e2"));
    OstrelS3RequestSerializer none;
    EXPECT_FALSE(configureS3Delete(QStringLiteral("minio"), fields(""), none).ok());
}
