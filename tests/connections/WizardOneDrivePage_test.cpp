// The OneDrive page: a stored connection shows its account and Sign out, which forgets both
// tokens and keeps the record; without an account Sign out does nothing; a sign-in that cannot
// open tells the user and leaves the page signed out.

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
