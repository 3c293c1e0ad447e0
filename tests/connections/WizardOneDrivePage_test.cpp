// The OneDrive and Google Drive pages. OneDrive: a stored connection shows its account and Sign
// out, which forgets both tokens and keeps the record; without an account Sign out does nothing; a
// sign-in that cannot open tells the user and leaves the page signed out. Google Drive: Sign out
// deletes both tokens and keeps the record; a sign-in that cannot start does not wait.

#include "connections/pages/WizardDrive2ViewController.h"
#include "connections/pages/WizardOneDriveViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "store/ConnectionSecrets.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class OneDrivePage : public ConnectionTestFixture {
protected:
    Dict edit(const Dict& fields, const QString& access, const QString& refresh) {
        const QString key = addConnection(QStringLiteral("onedrive"), fields, access);
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        record.insert(QStringLiteral("key"), key);
        EXPECT_TRUE(ConnectionSecrets::standard().write(record, refresh, SecretKind::Refresh));
        return record;
    }
    std::optional<QString> item(const QString& account) {
        return m_keyring->read(kKeyringService, account).valueOr({});
    }
};

} // namespace

TEST_F(OneDrivePage, SignOutForgetsBothTokensAndKeepsTheRecord) {
    const Dict record = edit({{"onedrive_email", "me@example.org"}}, "acc", "ref");
    const QString key = dict::getString(record, "key");
    WizardOneDriveViewController page;
    page.initWithConnection(record);
    EXPECT_EQ(page.email(), "me@example.org");
    EXPECT_TRUE(page.emailVisible());
    EXPECT_TRUE(page.signoutVisible());
    EXPECT_FALSE(page.signinVisible());
    page.signoutAction();
    EXPECT_FALSE(item("connection-" + key + "-onedrive"));
    EXPECT_FALSE(item("connection-" + key + "-onedrive-refresh"));
    EXPECT_TRUE(page.signinVisible());
    EXPECT_FALSE(page.signoutVisible());
    EXPECT_TRUE(VXCoreDataService::sharedInstance().hasConnectionWithKey(key));
}

TEST_F(OneDrivePage, WithoutAnAccountSignOutDoesNothing) {
    const Dict record = edit({{"onedrive_email", ""}}, "acc", "ref");
    const QString key = dict::getString(record, "key");
    WizardOneDriveViewController page;
    page.initWithConnection(record);
    EXPECT_FALSE(page.emailVisible());
    page.signoutAction();
    EXPECT_EQ(item("connection-" + key + "-onedrive"), QStringLiteral("acc"));
    EXPECT_EQ(item("connection-" + key + "-onedrive-refresh"), QStringLiteral("ref"));
}

TEST_F(OneDrivePage, ASignInThatCannotStartTellsTheUser) {
    UserDefaults::standard().remove(driveaddresses::kOneDriveClientId);
    WizardOneDriveViewController page;
    EXPECT_TRUE(page.signinVisible());
    page.signinAction();
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.signinVisible());
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(),
              "Unable to sign in to Microsoft OneDrive. Please try again or contact the support.");
}

TEST_F(OneDrivePage, GoogleDriveSignOutDeletesBothTokensAndASignInThatCannotStartDoesNotWait) {
    const QString key = addConnection(QStringLiteral("drive2"), {}, "g-acc");
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    record.insert(QStringLiteral("key"), key);
    ASSERT_TRUE(ConnectionSecrets::standard().write(record, "g-ref", SecretKind::Refresh));
    ASSERT_EQ(item("connection-" + key + "-drive2-at"), QStringLiteral("g-acc"));
    WizardDrive2ViewController page;
    page.initWithConnection(record);
    EXPECT_TRUE(page.signoutVisible());
    page.signoutAction();
    EXPECT_FALSE(item("connection-" + key + "-drive2-at"));
    EXPECT_FALSE(item("connection-" + key + "-drive2-rt"));
    EXPECT_TRUE(page.signinVisible());
    EXPECT_TRUE(VXCoreDataService::sharedInstance().hasConnectionWithKey(key));

    UserDefaults::standard().remove(driveaddresses::kGoogleDriveClientId);
    page.signinAction();
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.signinEnabled());
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(), "Skyvessel was unable to communicate with Google Drive.");
}
