// The informative texts of failed S3-family transfers, by the store's answer.
#include "transports/QtPrinters.h"
#include "transports/s3family/S3FamilyAlerts.h"

#include <gtest/gtest.h>

using namespace sv;
using Transfer = S3FamilyAlerts::Transfer;

TEST(S3FamilyAlerts, TitleNamesTheService) {
    EXPECT_EQ(S3FamilyAlerts::title(QStringLiteral("Amazon S3")),
              QStringLiteral("Unable to upload file to Amazon S3."));
}

TEST(S3FamilyAlerts, TextByStatusAndTransfer) {
    const QString region = QStringLiteral(
        "You selected a region that is unavailable for your current location. Minio "
        "intelligently tries to redirect your request to optimize latency. %1 select a region "
        "that is nearest to your current location.");
    const QString auth = QStringLiteral(
        "Skyvessel was unable to authenticate with Minio. Most probably, your Access or Secret "
        "key is invalid. Please double-check your credentials.");
    const QString plainBucket = QStringLiteral(
        "Skyvessel was unable to find the given Minio bucket. Please make sure you created a "
        "bucket with that exact name first.");
    const QString pageBucket = QStringLiteral(
        "Skyvessel was unable to find the given Minio bucket. Most probably, your bucket name is "
        "incorrect or misspelled. Please make sure you created a bucket with that exact name "
        "first.");
    const QString other = QStringLiteral(
        "Skyvessel was not able to connect to Minio. Last error message received: it broke (403)");
    const struct {
        Transfer transfer;
        int status;
        QString text;
    } cases[] = {
        {Transfer::Plain, 301, region.arg(QStringLiteral("Therefor please"))},
        {Transfer::Page, 301, region.arg(QStringLiteral("Therefore please"))},
        {Transfer::FileAfterPage, 301, region.arg(QStringLiteral("Therefore  please"))},
        {Transfer::Plain, 403, auth},
        {Transfer::FileAfterPage, 403, auth},
        {Transfer::Plain, 404, plainBucket},
        {Transfer::Page, 404, pageBucket},
        {Transfer::FileAfterPage, 404, pageBucket},
        // Other answers and transport failures repeat the description; numbers inside it do not
        // choose a text.
        {Transfer::Plain, 500, other},
        {Transfer::Page, 0, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(S3FamilyAlerts::text(c.transfer, QStringLiteral("Minio"), c.status,
                                       QStringLiteral("it broke (403)")),
                  c.text);
    }
}
