// The cloud service's account page against the service fake: the subscription lines for each
// kind of answer, a status that cannot be read, Manage Account opening the one-time sign-in in
// the browser with the button disabled meanwhile, and a record that stays as it was; the
// sign-in page storing one connection, refusing a wrong password and going back to the chooser.

#include "connections/pages/VXSettings_ServerCloudViewController.h"
#include "connections/pages/WizardCloudLoginViewController.h"
#include "connections/pages/WizardManageCloudViewController.h"
#include "deletion/ConnectionTestFixture.h"
#include "fakes/FakeCloudService.h"
#include "links/VXSVCloudManager.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ManageCloud : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        ASSERT_TRUE(m_fake.start());
        m_fake.install();
        m_browserLog = home() + QStringLiteral("/browser-cloud.log");
        QFile::remove(m_browserLog);
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        qunsetenv("SV_BROWSER_LOG");
        ConnectionTestFixture::TearDown();
    }
    // The stored record of a signed-in account.
    Dict signedIn() {
        auto client = VXSVCloudManager::initWithNoConnection();
        bool done = false;
        client->loginWithEmail(QStringLiteral("me@example.com"), QStringLiteral("pw"),
                               [&](const std::optional<Error>& e) {
                                   EXPECT_FALSE(e);
                                   done = true;
                               });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        const QString key = dict::getString(client->connection(), connkeys::key);
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        record.insert(connkeys::key, key);
        return record;
    }
    std::unique_ptr<WizardManageCloudViewController> page(const Dict& record) {
        auto p = std::make_unique<WizardManageCloudViewController>();
        p->initWithConnection(record);
        EXPECT_TRUE(waitUntil([&] { return !p->loading(); }));
        return p;
    }

    FakeCloudService m_fake{QStringLiteral("me@example.com"), QStringLiteral("pw"),
                            QStringLiteral("tok-1")};
    QString m_browserLog;
};

} // namespace

TEST_F(ManageCloud, TheSubscriptionLinesForEachKindOfAnswer) {
    const struct {
        bool active;
        const char* plan;
        const char* line;
        const char* sub;
    } cases[] = {{true, "Trial", "Trial", "Expires 2024-05-01"},
                 {true, "Pro", "Pro", "Renews 2024-05-01"},
                 {false, "Pro", "No active subscription", ""}};
    const Dict record = signedIn();
    for (const auto& c : cases) {
        m_fake.setSubscription({{QStringLiteral("active"), c.active},
                                {QStringLiteral("plan"), QString::fromLatin1(c.plan)},
                                {QStringLiteral("next_bill_date"), QStringLiteral("2024-05-01")}});
        auto p = page(record);
        EXPECT_EQ(p->account(), QStringLiteral("me@example.com"));
        EXPECT_EQ(p->subscriptionLabel(), QString::fromLatin1(c.line)) << c.plan << c.active;
        EXPECT_EQ(p->subscriptionSubLabel(), QString::fromLatin1(c.sub)) << c.plan << c.active;
    }
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join(u'\n').toStdString();
}

TEST_F(ManageCloud, ManageAccountOpensTheOneTimeSignInAndTheRecordStaysAsItWas) {
    const Dict record = signedIn();
    const QString key = dict::getString(record, connkeys::key);
    const Dict stored = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    auto p = page(record);
    ASSERT_TRUE(p->manageEnabled());
    p->manageAccountAction();
    EXPECT_FALSE(p->manageEnabled());
    p->manageAccountAction(); // a second click while the first waits does nothing
    ASSERT_TRUE(waitUntil([&] { return p->manageEnabled(); }));
    QFile log(m_browserLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              VXSVCloudManager::origin() + QStringLiteral("/temporary_login/tmp-1\n"));
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnectionWithKey(key), stored);
}

TEST_F(ManageCloud, AStatusThatCannotBeReadSaysSoAndManageAccountTellsWhy) {
    Dict record = signedIn();
    record.insert(QStringLiteral("token"), QStringLiteral("not-the-token"));
    auto p = page(record);
    EXPECT_EQ(p->subscriptionLabel(), QStringLiteral("Error while loading subscription status"));
    EXPECT_TRUE(p->subscriptionSubLabel().isEmpty());
    p->manageAccountAction();
    ASSERT_TRUE(waitUntil([&] { return p->manageEnabled(); }));
    settle();
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.back(),
              QStringLiteral("Unable to log in to Skyvessel Cloud account"));
    EXPECT_FALSE(QFile::exists(m_browserLog));
}

TEST_F(ManageCloud, TheSignInPageStoresOneConnectionAndAWrongPasswordNone) {
    const auto svcloudCount = [] {
        int n = 0;
        const Dict all = VXCoreDataService::sharedInstance().getConnections();
        for (const QVariant& v : all)
            n += dict::getString(v.toMap(), connkeys::uploadMethod) == QLatin1String("svcloud");
        return n;
    };
    const int before = svcloudCount();
    WizardCloudLoginViewController wrong;
    QSignalSpy failed(&wrong, &WizardManageConnectionViewController::testFailed);
    wrong.setEmail(QStringLiteral("me@example.com"));
    wrong.setPassword(QStringLiteral("nope"));
    wrong.submit();
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_TRUE(wrong.errorText().startsWith(QStringLiteral("Unable to sign in")))
        << wrong.errorText().toStdString();
    EXPECT_EQ(svcloudCount(), before);

    WizardCloudLoginViewController page;
    QSignalSpy succeeded(&page, &WizardManageConnectionViewController::testSucceeded);
    EXPECT_FALSE(page.signInEnabled());
    page.setEmail(QStringLiteral(" me@example.com "));
    page.setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(page.signInEnabled());
    page.submit();
    EXPECT_FALSE(page.signInEnabled());
    ASSERT_TRUE(waitUntil([&] { return !succeeded.isEmpty(); }));
    const QString key = succeeded.first().first().toString();
    EXPECT_EQ(dict::getString(VXCoreDataService::sharedInstance().getConnectionWithKey(key),
                              QStringLiteral("email")),
              QStringLiteral("me@example.com"));
    EXPECT_EQ(svcloudCount(), before + 1);
    EXPECT_TRUE(page.password().isEmpty());
    EXPECT_EQ(posts().count(notes::kWizardSegueSuccess), 1);

    page.signUpAction();
    QFile log(m_browserLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              VXSVCloudManager::origin() + QStringLiteral("/users/sign_up\n"));

    page.cancelOperation(); // Escape
    settle();
    EXPECT_EQ(posts().count(notes::kWizardSegueIntro), 1);
}

TEST_F(ManageCloud, TheAccountPaneSavesThroughTheServiceAndClosesOnlyOnSuccess) {
    VXSettings_ServerCloudViewController pane;
    QSignalSpy closed(&pane, &VXSettings_ServerCloudViewController::dismissRequested);
    pane.setConnection({{QStringLiteral("email"), QStringLiteral("me@example.com")}});
    EXPECT_FALSE(pane.saveEnabled()); // no token

    Dict wrong = signedIn();
    wrong.insert(QStringLiteral("token"), QStringLiteral("not-the-token"));
    pane.setConnection(wrong);
    ASSERT_TRUE(pane.saveEnabled());
    pane.saveAndClose();
    ASSERT_TRUE(waitUntil([&] { return !pane.saving(); }));
    EXPECT_FALSE(pane.errorText().isEmpty());
    EXPECT_TRUE(closed.isEmpty());

    pane.setConnection(signedIn());
    pane.saveAndClose();
    ASSERT_TRUE(waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_TRUE(pane.errorText().isEmpty());
}
