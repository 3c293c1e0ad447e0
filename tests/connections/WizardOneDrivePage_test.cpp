// The OneDrive and Google Drive pages. OneDrive: a stored connection shows its account and Sign
// out, which forgets both tokens and keeps the record; without an account Sign out does nothing; a
// page without an application asks for one instead of signing in; the wait shows its status and
// ends by Cancel or expiry (then a late redirect is refused), and a failure's alert gives
// Microsoft's reason under the sign-in sentence. Google Drive: Sign out deletes both tokens and
// keeps the record; without an application the page asks for one.

#include "connections/pages/WizardDrive2ViewController.h"
#include "connections/pages/WizardOneDriveViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/OneDriveSignIn.h"
#include "store/ConnectionSecrets.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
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

TEST_F(OneDrivePage, WithoutAnApplicationThePageAsksForItInsteadOfSigningIn) {
    UserDefaults::standard().remove(driveaddresses::kOneDriveClientId);
    WizardOneDriveViewController page;
    EXPECT_TRUE(page.signinVisible());
    EXPECT_TRUE(page.credentials()->needed());
    EXPECT_FALSE(page.signinEnabled());
    page.signinAction();
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.signinVisible());
    EXPECT_TRUE(m_alerts->titles.isEmpty());
}

TEST_F(OneDrivePage, TheWaitShowsItsStatusEndsByCancelOrExpiryAndAFailureTellsMicrosoftsReason) {
    UserDefaults::standard().setString(driveaddresses::kOneDriveClientId, "ms-client");
    const QString log = home() + "/browser-onedrive-wait.log";
    QFile::remove(log);
    qputenv("SV_BROWSER_LOG", log.toUtf8());
    const auto lastState = [&log] {
        QFile f(log);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QUrlQuery(QUrl(QString::fromUtf8(f.readAll().trimmed().split('\n').last())))
            .queryItemValue("state");
    };
    WizardOneDriveViewController page;
    ASSERT_FALSE(page.credentials()->needed());

    // Waiting: the status line and the spinner's row; Sign in stays, disabled.
    page.signinAction();
    EXPECT_TRUE(page.waiting());
    EXPECT_EQ(page.status(), QStringLiteral("Please continue in browser…"));
    EXPECT_TRUE(page.signinVisible());
    EXPECT_FALSE(page.signinEnabled());
    // Cancel ends the wait; the sign-in's redirect is refused afterwards.
    const QString cancelled = lastState();
    page.cancelSignIn();
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.status().isEmpty());
    EXPECT_TRUE(page.signinEnabled());
    EXPECT_FALSE(onedrivesignin::handleRedirect("code", cancelled, {}));
    EXPECT_TRUE(m_alerts->titles.isEmpty());

    // A failure: the sentence is the title, Microsoft's reason the text, said once.
    page.signinAction();
    ASSERT_TRUE(onedrivesignin::handleRedirect({}, lastState(), "The user has denied access."));
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->titles.isEmpty(); }));
    EXPECT_EQ(m_alerts->titles.last(),
              "Unable to sign in to Microsoft OneDrive. Please try again or contact the support.");
    EXPECT_EQ(m_alerts->texts.last(), "The user has denied access.");
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.signinEnabled());

    // Unanswered: the page's alert says so and Sign in is back.
    UserDefaults::standard().setInteger("signInTimeoutSeconds", 1);
    page.signinAction();
    const QString expired = lastState();
    ASSERT_TRUE(waitUntil([&] { return !page.waiting(); }, 10000));
    EXPECT_EQ(m_alerts->texts.last(),
              "The sign-in was not completed in the browser in time. Please sign in again.");
    EXPECT_EQ(m_alerts->alerts.last().window, QStringLiteral("wizard"));
    EXPECT_TRUE(page.signinEnabled());
    EXPECT_FALSE(onedrivesignin::handleRedirect("code", expired, {}));
    UserDefaults::standard().remove("signInTimeoutSeconds");
    qunsetenv("SV_BROWSER_LOG");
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

    // Without a Google application the page asks for one instead of signing in.
    UserDefaults::standard().remove(driveaddresses::kGoogleDriveClientId);
    page.credentials()->refresh();
    EXPECT_TRUE(page.credentials()->needed());
    EXPECT_FALSE(page.signinEnabled());
    page.signinAction();
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(m_alerts->titles.isEmpty());
}
