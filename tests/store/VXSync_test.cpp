#include "StoreFixture.h"
#include "store/sync/VXSync.h"

#include <gtest/gtest.h>

using namespace sv;
using sv::test::StoreFixture;

using SyncSwitches = StoreFixture;

TEST_F(SyncSwitches, ReadNoWhenFreshAndKeepTheirValueOnDisk) {
    EXPECT_EQ(VXSync::sharedInstance(), nullptr);
    EXPECT_FALSE(VXSync::isLandingPageSynced(plain()));
    EXPECT_FALSE(VXSync::syncPreviewImages(plain()));

    const struct {
        bool landingPage;
        bool previewImages;
    } steps[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& s : steps) {
        VXSync::syncLandingPage(s.landingPage, plain());
        VXSync::syncPreviewImages(s.previewImages, plain());
        reopen(); // as after a restart: read back from the file
        EXPECT_EQ(VXSync::isLandingPageSynced(plain()), s.landingPage);
        EXPECT_EQ(VXSync::syncPreviewImages(plain()), s.previewImages);
    }
    // Only the two switches were written.
    EXPECT_EQ(plain().persistentDomain().keys(),
              (QStringList{QStringLiteral("isLandingPageSynced"),
                           QStringLiteral("isPreviewImagesSynced")}));
}
