// The Google Drive page's own rules: its sharing sheet (the stored kind mapped to its entry, the
// address only for a user, group or domain, a refused save that keeps the sheet open and stores
// nothing, a save that changes only the two fields), the Cancel button hidden while a sign-in
// waits, and the stand-alone look that a sign-out leaves.

#include "connections/pages/Drive2PermissionsSheet.h"
#include "connections/pages/WizardDrive2ViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/GoogleDriveSignIn.h"
#include "store/ConnectionSecrets.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class Drive2Page : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        m_browserLog = home() + "/drive2-browser.log";
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        googledrivesignin::cancel();
        qunsetenv("SV_BROWSER_LOG");
        ConnectionTestFixture::TearDown();
    }
    // A signed-in Google Drive connection with these record fields, as the editor loads it.
    Dict signedIn(const Dict& fields = {}) {
        const QString key = addConnection(QStringLiteral("drive2"), fields, "g-acc");
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        record.insert(QStringLiteral("key"), key);
        EXPECT_TRUE(ConnectionSecrets::standard().write(record, "g-ref", SecretKind::Refresh));
        return record;
    }
    Dict stored(const Dict& record) {
        return VXCoreDataService::sharedInstance().getConnectionWithKey(
            dict::getString(record, "key"));
    }
    QString m_browserLog;
};

} // namespace

TEST_F(Drive2Page, TheSheetOpensOnTheStoredKindAndShowsTheAddressOnlyWhereOneBelongs) {
    struct Case {
        QVariant type;
        int index;
        QString address;
    };
    const QList<Case> cases = {
        {QStringLiteral("anyone"), 0, {}},
        {QStringLiteral("user"), 1, "a@example.org"},
        {QStringLiteral("group"), 2, "a@example.org"},
        {QStringLiteral("domain"), 3, "a@example.org"},
        {QStringLiteral("Domain"), 0, {}},
        {QVariant(), 0, {}},
    };
    for (const Case& c : cases) {
        Dict fields{{"googledrive_permissions_emaildomain", "a@example.org"}};
        if (c.type.isValid())
            fields.insert("googledrive_permissions_type", c.type);
        Drive2PermissionsSheet sheet(fields);
        EXPECT_EQ(sheet.typeIndex(), c.index) << c.type.toString().toStdString();
        EXPECT_EQ(sheet.address(), c.address) << c.type.toString().toStdString();
        EXPECT_EQ(sheet.addressEnabled(), c.index > 0);
    }
    EXPECT_EQ(Drive2PermissionsSheet({}).typeTitles().size(), 4);
}

TEST_F(Drive2Page, ASaveWithoutAnAddressIsRefusedAndTheFirstKindStoresNoAddress) {
    const Dict record = signedIn({{"googledrive_permissions_type", "user"},
                                  {"googledrive_permissions_emaildomain", "old@example.org"}});
    WizardDrive2ViewController page;
    page.initWithConnection(record);
    ASSERT_TRUE(page.permissionsVisible());
    QSignalSpy requested(&page, &WizardDrive2ViewController::permissionsSheetRequested);
    page.openPermissionsPanel();
    ASSERT_EQ(requested.size(), 1);
    Drive2PermissionsSheet* sheet = page.permissionsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->address(), "old@example.org");

    for (const char* type : {"user", "group", "domain"}) {
        ASSERT_TRUE(sheet->setPermissionType(QString::fromLatin1(type)));
        sheet->setAddress("  ");
        QSignalSpy closed(sheet, &WindowModel::closeRequested);
        EXPECT_FALSE(sheet->saveAction()) << type;
        EXPECT_EQ(closed.size(), 0) << type;
        ASSERT_FALSE(m_alerts->titles.isEmpty());
        EXPECT_EQ(m_alerts->titles.last(),
                  "An email address or domain needs to be entered for this type of permission.");
        EXPECT_EQ(dict::getString(stored(record), "googledrive_permissions_type"), "user");
        EXPECT_EQ(page.permissionsSheet(), sheet);
    }
    // Back to the first kind: the address goes and cannot be typed.
    sheet->setAddress("someone@example.org");
    sheet->setTypeIndex(0);
    EXPECT_TRUE(sheet->address().isEmpty());
    sheet->setAddress("typed@example.org");
    EXPECT_TRUE(sheet->address().isEmpty());
    EXPECT_TRUE(sheet->saveAction());
    const Dict after = stored(record);
    EXPECT_EQ(dict::getString(after, "googledrive_permissions_type"), "anyone");
    EXPECT_EQ(after.value("googledrive_permissions_emaildomain"), QString());
    EXPECT_EQ(dict::getString(after, "name"), "drive2 test");
    EXPECT_FALSE(page.permissionsSheet());
}

TEST_F(Drive2Page, TheHeadlessFormSavesTheSheetAndReportsARefusal) {
    const Dict record = signedIn();
    const QString key = dict::getString(record, "key");
    WizardDrive2ViewController page;
    page.initWithConnection(record);
    QSignalSpy succeeded(&page, &WizardManageConnectionViewController::testSucceeded);
    QSignalSpy failed(&page, &WizardManageConnectionViewController::testFailed);

    EXPECT_FALSE(page.setField("permissionType", "everyone"));
    // An address for "anyone" is refused, whichever field came first.
    ASSERT_TRUE(page.setField("permissionAddress", "x@example.org"));
    ASSERT_TRUE(page.setField("permissionType", "anyone"));
    page.submit();
    ASSERT_EQ(failed.size(), 1);
    ASSERT_TRUE(page.setField("permissionType", "group"));
    ASSERT_TRUE(page.setField("permissionAddress", ""));
    page.submit();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed.last().first().toString(),
              "An email address or domain needs to be entered for this type of permission.");
    EXPECT_TRUE(dict::getString(stored(record), "googledrive_permissions_type").isEmpty());

    ASSERT_TRUE(page.setField("permissionAddress", "example.org"));
    ASSERT_TRUE(page.setField("permissionType", "domain"));
    page.submit();
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(succeeded.first().first().toString(), key);
    EXPECT_EQ(dict::getString(stored(record), "googledrive_permissions_type"), "domain");
    EXPECT_EQ(dict::getString(stored(record), "googledrive_permissions_emaildomain"),
              "example.org");

    // Without a sign-in there is no sharing to set.
    WizardDrive2ViewController fresh;
    EXPECT_FALSE(fresh.setField("permissionType", "domain"));
}

TEST_F(Drive2Page, CancelHidesWhileASignInWaitsAndSignOutLeavesTheStandAloneLook) {
    UserDefaults::standard().setString(driveaddresses::kGoogleDriveClientId, "g-client");
    UserDefaults::standard().setString(driveaddresses::kGoogleDriveClientSecret, "g-secret");
    const Dict record = signedIn();
    WizardDrive2ViewController page;
    page.initWithConnection(record);
    EXPECT_TRUE(page.cancelButtonVisible());
    page.signinAction();
    ASSERT_TRUE(page.waiting());
    EXPECT_FALSE(page.cancelButtonVisible());
    EXPECT_FALSE(page.permissionsVisible());
    page.backButtonAction();
    EXPECT_FALSE(page.waiting());
    EXPECT_FALSE(googledrivesignin::isWaiting());
    EXPECT_TRUE(page.cancelButtonVisible());

    // A page of the wizard (not an editing sheet) stands on its own once signed out.
    WizardDrive2ViewController wizardPage;
    EXPECT_FALSE(wizardPage.dismiss());
    EXPECT_TRUE(wizardPage.backButtonHasImage());
    wizardPage.signoutAction();
    EXPECT_TRUE(wizardPage.dismiss());
    EXPECT_TRUE(wizardPage.cancelButtonVisible());
    EXPECT_FALSE(wizardPage.backButtonHasImage());
    EXPECT_EQ(wizardPage.backButtonTitle(), "Google Drive");
    EXPECT_TRUE(wizardPage.signinVisible());
    EXPECT_FALSE(wizardPage.signoutVisible());
    EXPECT_FALSE(wizardPage.permissionsVisible());
}
