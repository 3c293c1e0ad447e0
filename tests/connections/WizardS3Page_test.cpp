// The S3 page: its 28 region rows in the page's order, each host mapping back to its row's
// code; what save writes for no region, the storage-class box and the check boxes; how a stored
// record is shown (row 3 over row 1, an unknown host, both storage flags); the data source.

#include "connections/pages/WizardS3ViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "transports/ProviderHosts.h"
#include "transports/s3/S3RegionTable.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class S3Page : public ConnectionTestFixture {};

TEST_F(S3Page, TheRegionRowsComeInThePagesOrderAndMapBackToTheirCodes) {
    const struct {
        const char* name;
        const char* code;
    } expected[] = {
        {"US Standard (N. Virginia)", "us-east-1"},
        {"US East (Ohio)", "us-east-2"},
        {"US East (N. Virginia)", "us-east-1"},
        {"US West (Northern California)", "us-west-1"},
        {"US West (Oregon)", "us-west-2"},
        {"Canada (Central)", "ca-central-1"},
        {"EU (Frankfurt)", "eu-central-1"},
        {"EU (Zurich)", "eu-central-2"},
        {"EU (Ireland)", "eu-west-1"},
        {"EU (London)", "eu-west-2"},
        {"EU (Paris)", "eu-west-3"},
        {"EU (Milan)", "eu-south-1"},
        {"EU (Spain)", "eu-south-2"},
        {"EU (Stockholm)", "eu-north-1"},
        {"Asia Pacific (Singapore)", "ap-southeast-1"},
        {"Asia Pacific (Sydney)", "ap-southeast-2"},
        {"Asia Pacific (Jakarta)", "ap-southeast-3"},
        {"Asia Pacific (Melbourne)", "ap-southeast-4"},
        {"Asia Pacific (Tokyo)", "ap-northeast-1"},
        {"Asia Pacific (Seoul)", "ap-northeast-2"},
        {"Asia Pacific (Osaka)", "ap-northeast-3"},
        {"Asia Pacific (Mumbai)", "ap-south-1"},
        {"Asia Pacific (Hong Kong)", "ap-east-1"},
        {"Asia Pacific (Hyderabad)", "ap-south-2"},
        {"South America (Sao Paulo)", "sa-east-1"},
        {"China (Beijing)", "cn-north-1"},
        {"China (Ningxia)", "cn-northwest-1"},
        {"Africa (Cape Town)", "af-south-1"},
    };
    WizardS3ViewController page;
    const QList<S3Region>& rows = page.regionComboBoxData();
    ASSERT_EQ(rows.size(), 28);
    QStringList hosts;
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].displayName, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(S3RegionTable::regionCodeForHost(rows[i].host), QLatin1String(expected[i].code));
        EXPECT_EQ(page.objectValueForItemAtIndex(QStringLiteral("combobox_region"), i),
                  rows[i].displayName);
        hosts << rows[i].host;
    }
    hosts.removeDuplicates();
    EXPECT_EQ(hosts.size(), 28) << "rows 1 and 3 store different hosts";
    EXPECT_EQ(rows[0].host, QStringLiteral("s3.amazonaws.com"));
    EXPECT_TRUE(rows[25].host.endsWith(QStringLiteral(".amazonaws.com.cn")));
    // Only the region box has rows.
    EXPECT_EQ(page.numberOfItemsInComboBox(QStringLiteral("combobox_region")), 28);
    EXPECT_EQ(page.numberOfItemsInComboBox(QStringLiteral("combobox_storageclass")), 0);
    EXPECT_EQ(page.objectValueForItemAtIndex(QStringLiteral("combobox_storageclass"), 0),
              QString());
    EXPECT_EQ(page.objectValueForItemAtIndex(QStringLiteral("combobox_region"), 28), QString());
}

TEST_F(S3Page, SaveWritesTheFormTheStorageClassAndRowOneWhenNoRegionIsChosen) {
    UserDefaults::standard().setString(providerhosts::s3GlobalHost().key,
                                       QStringLiteral("127.0.0.1:9"));
    WizardS3ViewController page;
    page.setBucket(QStringLiteral("shots/%year%/b"));
    page.setAccessKey(QStringLiteral("AK"));
    page.setSecretKey(QStringLiteral("SK"));
    page.setSsl(false);
    page.setPathStyle(true);
    page.setPresigned(true);
    page.setReducedRedundancy(true); // the check boxes do not take part
    page.setStorageClass(2);
    ASSERT_TRUE(page.validateInput());
    page.save();
    UserDefaults::standard().remove(providerhosts::s3GlobalHost().key);
    const Dict& r = page.connection();
    const QString key = dict::getString(r, QStringLiteral("key"));
    EXPECT_EQ(dict::getString(r, QStringLiteral("name")), QStringLiteral("shots/%year%/b"));
    EXPECT_EQ(dict::getString(r, QStringLiteral("uploadMethod")), QStringLiteral("s3"));
    EXPECT_EQ(dict::getString(r, QStringLiteral("s3_region")), QStringLiteral("127.0.0.1:9"));
    EXPECT_TRUE(r.contains(QStringLiteral("s3_alias")));
    EXPECT_EQ(dict::getString(r, QStringLiteral("s3_alias")), QString());
    EXPECT_FALSE(dict::getBool(r, QStringLiteral("s3_ssl")));
    EXPECT_TRUE(dict::getBool(r, QStringLiteral("s3_pathStyle")));
    EXPECT_TRUE(dict::getBool(r, QStringLiteral("s3_presigned")));
    EXPECT_FALSE(dict::getBool(r, QStringLiteral("s3_acl")));
    EXPECT_FALSE(dict::getBool(r, QStringLiteral("s3_reducedRedundancy")));
    EXPECT_TRUE(dict::getBool(r, QStringLiteral("s3_intelligentTiering")));
    EXPECT_FALSE(r.contains(QStringLiteral("s3_secret")));
    EXPECT_EQ(page.stagedSecrets(),
              (SecretOverlay{{QStringLiteral("connection-%1-s3").arg(key), QStringLiteral("SK")}}));

    // Any of the three required fields empty: the alert, no record.
    for (const char* empty : {"accessKey", "secretKey", "bucket"}) {
        WizardS3ViewController missing;
        missing.setBucket(QStringLiteral("b"));
        missing.setAccessKey(QStringLiteral("AK"));
        missing.setSecretKey(QStringLiteral("SK"));
        missing.setProperty(empty, QString());
        EXPECT_FALSE(missing.validateInput()) << empty;
        EXPECT_TRUE(missing.connection().isEmpty());
    }
}

TEST_F(S3Page, AStoredRecordShowsItsRowFlagsAndStorageClass) {
    const QString row3 = S3RegionTable::pageRows().at(2).host;
    const struct {
        const char* name;
        QString host;
        bool rr, it;
        int row, storageClass;
    } cases[] = {
        {"row 3, not row 1", row3, false, false, 2, 0},
        {"unknown host", QStringLiteral("bucket.s3.example.net"), false, true, -1, 2},
        {"both flags", QStringLiteral("s3.amazonaws.com"), true, true, 0, 1},
        {"empty region", QString(), false, false, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = addConnection(QStringLiteral("s3"),
                                          {{QStringLiteral("s3_bucket"), QStringLiteral("b")},
                                           {QStringLiteral("s3_access_key"), QStringLiteral("AK")},
                                           {QStringLiteral("s3_region"), c.host},
                                           {QStringLiteral("s3_reducedRedundancy"), c.rr},
                                           {QStringLiteral("s3_intelligentTiering"), c.it},
                                           {QStringLiteral("s3_acl"), true}},
                                          QStringLiteral("stored secret"));
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        record.insert(QStringLiteral("key"), key);
        WizardS3ViewController page;
        page.initWithConnection(record);
        EXPECT_EQ(page.region(), c.row);
        EXPECT_EQ(page.storageClass(), c.storageClass);
        EXPECT_EQ(page.reducedRedundancy(), c.rr);
        EXPECT_EQ(page.intelligentTiering(), c.it);
        EXPECT_TRUE(page.acl());
        EXPECT_EQ(page.secretKey(), QStringLiteral("stored secret"));
        page.save();
        // The common fields stay; no row chosen stores row 1.
        EXPECT_EQ(dict::getString(page.connection(), QStringLiteral("key")), key);
        EXPECT_EQ(page.connection().value(QStringLiteral("name")),
                  record.value(QStringLiteral("name")));
        EXPECT_EQ(dict::getString(page.connection(), QStringLiteral("s3_region")),
                  c.row < 0 ? QStringLiteral("s3.amazonaws.com") : c.host);
        EXPECT_EQ(dict::getBool(page.connection(), QStringLiteral("s3_reducedRedundancy")),
                  c.storageClass == 1);
    }
}

TEST_F(S3Page, TheStorageCheckBoxesExcludeEachOther) {
    WizardS3ViewController page;
    page.setReducedRedundancy(true);
    page.setIntelligentTiering(true);
    page.mutuallyExclusiveButtonAction(QStringLiteral("it"));
    EXPECT_FALSE(page.reducedRedundancy());
    EXPECT_TRUE(page.intelligentTiering());
    page.setReducedRedundancy(true);
    page.mutuallyExclusiveButtonAction(QStringLiteral("rr"));
    EXPECT_TRUE(page.reducedRedundancy());
    EXPECT_FALSE(page.intelligentTiering());
    page.setIntelligentTiering(true);
    page.mutuallyExclusiveButtonAction(QStringLiteral("ssl"));
    EXPECT_TRUE(page.reducedRedundancy());
    EXPECT_TRUE(page.intelligentTiering());
}

} // namespace
