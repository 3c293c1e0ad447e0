// The Dropbox page against the Dropbox fake (its token endpoint checks the PKCE verifier): the
// authorization address with its challenge, state and scopes, a redirect that stores the record
// with the account id and the option, a foreign state, a cancel and an error on Dropbox's page,
// a sign-out that leaves no token, and a sign-in on an edited connection that stays on its page.

#include "connections/pages/WizardDropboxViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "fakes/FakeDropbox.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUid = QStringLiteral("dbid:page-test");

class DropboxPage : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        ASSERT_TRUE(m_server.start());
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::dropboxApi().key, m_server.baseUrl());
        d.setString(driveaddresses::dropboxContent().key, m_server.baseUrl());
        d.setString(driveaddresses::dropboxOAuth().key, m_server.baseUrl());
        d.setString(driveaddresses::kDropboxAppKey, QStringLiteral("dbx-app-key"));
        d.setString(dropboxsignin::kRedirectUrl, QStringLiteral("https://pages.test/dropbox"));
        m_browserLog = home() + QStringLiteral("/browser-dropbox.log");
        QFile::remove(m_browserLog);
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        qunsetenv("SV_BROWSER_LOG");
        PendingSignIns::shared().cancel(dropboxsignin::kProvider);
        DropboxAccounts::shared().remove(kUid);
        ConnectionTestFixture::TearDown();
    }
    // The last address opened in the browser.
    QUrl opened() {
        QFile log(m_browserLog);
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        return QUrl(QString::fromUtf8(lines.last()));
    }
    // Signs in on the page through the browser and its redirect; the state used.
    void signIn(WizardDropboxViewController& page, const QString& code) {
        page.signinAction();
        const QUrlQuery query(opened());
        m_fake.setAuthorizationCode(code, query.queryItemValue(QStringLiteral("code_challenge")));
        ASSERT_TRUE(dropboxsignin::redirect(
            {{QStringLiteral("code"), code},
             {QStringLiteral("state"), query.queryItemValue(QStringLiteral("state"))}}));
    }
    std::optional<QString> secret(const QString& account) {
        auto s = m_keyring->read(kKeyringService, account);
        return s.ok() ? s.value() : std::nullopt;
    }

    FakeHttpServer m_server;
    FakeDropbox m_fake{m_server, QStringLiteral("dbx-app-key"), kUid};
    QString m_browserLog;
};

} // namespace

TEST_F(DropboxPage, ASignInStoresTheAccountIdAndTheOptionAndMovesOn) {
    WizardDropboxViewController page;
    QSignalSpy succeeded(&page, &WizardManageConnectionViewController::testSucceeded);
    page.setDirectLink(true);
    signIn(page, QStringLiteral("code-1"));
    const QUrlQuery query(opened());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")),
              QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              dropboxsignin::scopes().join(QLatin1Char(' ')));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("include_granted_scopes")));

    ASSERT_TRUE(waitUntil([&] { return !succeeded.isEmpty(); }));
    const QString key = succeeded.first().first().toString();
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(record, QStringLiteral("dropbox_uid")), kUid);
    EXPECT_TRUE(dict::getBool(record, QStringLiteral("dropbox_directlink")));
    EXPECT_EQ(dict::getString(record, connkeys::name), QStringLiteral("me@example.com"));
    EXPECT_TRUE(page.signedIn());
    EXPECT_EQ(page.saveButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(posts().count(notes::kWizardSegueSuccess), 1);
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join(u'\n').toStdString();

    // Sign-out: no token of the account is left; the record keeps the id.
    page.signoutAction();
    EXPECT_FALSE(page.signedIn());
    EXPECT_FALSE(secret(DropboxAccounts::accessAccount(kUid)));
    EXPECT_FALSE(secret(DropboxAccounts::refreshAccount(kUid)));
    EXPECT_EQ(dict::getString(VXCoreDataService::sharedInstance().getConnectionWithKey(key),
                              QStringLiteral("dropbox_uid")),
              kUid);
}

TEST_F(DropboxPage, AnEditedConnectionSignsInAgainWithoutMovingTheWizard) {
    const QString key =
        addConnection(QStringLiteral("dropbox"), {{QStringLiteral("dropbox_uid"), kUid},
                                                  {QStringLiteral("dropbox_directlink"), false}});
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    record.insert(connkeys::key, key);
    WizardDropboxViewController page;
    page.initWithConnection(record);
    EXPECT_FALSE(page.signedIn());
    QSignalSpy succeeded(&page, &WizardManageConnectionViewController::testSucceeded);
    signIn(page, QStringLiteral("code-2"));
    ASSERT_TRUE(waitUntil([&] { return !succeeded.isEmpty(); }));
    EXPECT_EQ(succeeded.first().first().toString(), key);
    EXPECT_TRUE(page.signedIn());
    EXPECT_EQ(posts().count(notes::kWizardSegueSuccess), 0);
    // "Save" stores the changed option.
    page.setDirectLink(true);
    page.saveAction();
    EXPECT_TRUE(dict::getBool(VXCoreDataService::sharedInstance().getConnectionWithKey(key),
                              QStringLiteral("dropbox_directlink")));
}

TEST_F(DropboxPage, AForeignStateACancelAndAnErrorStoreNothing) {
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    WizardDropboxViewController page;
    page.signinAction();
    const QString state = QUrlQuery(opened()).queryItemValue(QStringLiteral("state"));
    EXPECT_FALSE(dropboxsignin::redirect({{QStringLiteral("code"), QStringLiteral("c")},
                                          {QStringLiteral("state"), QStringLiteral("wrong")}}));
    EXPECT_EQ(m_server.requestCount(), 0);

    EXPECT_TRUE(dropboxsignin::redirect({{QStringLiteral("error"), QStringLiteral("access_denied")},
                                         {QStringLiteral("state"), state}}));
    settle();
    EXPECT_TRUE(m_alerts->titles.isEmpty());

    page.signinAction();
    const QString again = QUrlQuery(opened()).queryItemValue(QStringLiteral("state"));
    EXPECT_TRUE(
        dropboxsignin::redirect({{QStringLiteral("error"), QStringLiteral("server_error")},
                                 {QStringLiteral("error_description"), QStringLiteral("Try+later")},
                                 {QStringLiteral("state"), again}}));
    settle();
    ASSERT_EQ(m_alerts->titles.size(), 1);
    EXPECT_EQ(m_alerts->titles.first(), QStringLiteral("Failed to sign in to Dropbox"));
    EXPECT_EQ(m_alerts->texts.first(), QStringLiteral("Error from Dropbox: Try later"));
    EXPECT_EQ(m_alerts->buttons.first(), QStringList{QStringLiteral("Dismiss")});
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
    EXPECT_EQ(posts().count(notes::kWizardSegueSuccess), 0);
}
