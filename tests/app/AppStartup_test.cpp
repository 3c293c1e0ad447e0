#include "TestEnvironment.h"

#include "app/AppStartup.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;

TEST(AppStartup, KeysTheStoreClearsUploadStateAndRegistersDefaults) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(QStringLiteral("isUploading"), true);
    defaults.setObject(QStringLiteral("queue"), List{QStringLiteral("/tmp/a.png")});
    defaults.setBool(QStringLiteral("quickdial_composeNote"), false);
    MemoryKeyring keyring;

    auto report = AppStartup::run(keyring);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("isUploading")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("queue")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("prettifyImage_padding")), 125);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("prettifyImage_radius")), 8);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("quickdial_captureSelection")));
    // A stored choice wins over the registered default.
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("quickdial_composeNote")));
    EXPECT_FALSE(defaults.persistentDomain().contains(QStringLiteral("prettifyImage_shadow")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("hasCreatedSortIndex")));

    auto secret = keyring.read(kKeyringService, kApplicationSecretAccount);
    ASSERT_TRUE(secret && secret->has_value());
    EXPECT_TRUE(isApplicationSecretForm(**secret));
    EXPECT_TRUE(SecureDefaults::standard().hasSecret());
    EXPECT_TRUE(report->applicationFolder.endsWith(QStringLiteral("/Skyvessel 5/")));
    EXPECT_EQ(QFileInfo(report->applicationFolder).permissions() & 0x0077, 0);
}

TEST(AppStartup, UnreachableKeyringStopsTheStartInsteadOfUsingAnUnkeptSecret) {
    MemoryKeyring keyring;
    keyring.setFailing(true);
    EXPECT_FALSE(AppStartup::run(keyring));
    EXPECT_FALSE(SecureDefaults::standard().hasSecret());
}
