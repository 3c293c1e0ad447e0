// The page base's test and save over scripted test reports: what a success commits (keyring
// first, then the record) and when, what a failure, a cancel, a foreign report, a record
// without a key and a refusing keyring leave behind, the sheet's texts, and the 0.75 s close
// or advance.

#include "connections/pages/WizardWebDavViewController.h"
#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardPageFactory.h"
#include "connections/wizard/WizardTestViewController.h"
#include "deletion/ConnectionTestFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

// The WebDAV test step is replaced by one the test scripts.
std::function<void(std::shared_ptr<ConnectionTestRun>)> g_script;
std::shared_ptr<ConnectionTestRun> g_run;

class PageBase : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        ConnectionTest::registerStep({QStringLiteral("webdav")}, ConnectionTest::Queue::Caller,
                                     [](std::shared_ptr<ConnectionTestRun> run) {
                                         g_run = run;
                                         if (g_script)
                                             g_script(run);
                                     });
        wizardhooks::setScheduler([this](int ms, std::function<void()> job) {
            m_delays << ms;
            m_jobs.push_back(std::move(job));
        });
    }
    void TearDown() override {
        g_script = {};
        g_run.reset();
        wizardhooks::setScheduler({});
        ConnectionTestFixture::TearDown();
    }

    std::unique_ptr<WizardWebDavViewController> newPage() {
        auto page = std::make_unique<WizardWebDavViewController>();
        page->setServer(QStringLiteral("https://dav.example/files"));
        page->setUsername(QStringLiteral("ann"));
        page->setPassword(QStringLiteral("typed pw"));
        page->setUrl(QStringLiteral("https://pub.example"));
        return page;
    }
    QString account(const QString& key) { return QStringLiteral("connection-%1-webdav").arg(key); }
    std::optional<QString> stored(const QString& key) {
        auto s = m_keyring->read(kKeyringService, account(key));
        return s.ok() ? s.value() : std::nullopt;
    }
    void runJobs() {
        auto jobs = std::move(m_jobs);
        m_jobs.clear();
        for (auto& job : jobs)
            job();
    }
    // Lets the queued reports reach the page.
    void deliver() { settle(); }

    QList<int> m_delays;
    std::vector<std::function<void()>> m_jobs;
};

TEST_F(PageBase, ASuccessCommitsSecretThenRecordAndAdvancesTheWizardAfterThreeQuarters) {
    g_script = [](auto run) {
        run->progress(QStringLiteral("Uploading test file..."));
        run->succeed(QStringLiteral("https://pub.example/t.html"));
    };
    auto page = newPage();
    QSignalSpy sheets(page.get(), &WizardManageConnectionViewController::testSheetRequested);
    QSignalSpy succeeded(page.get(), &WizardManageConnectionViewController::testSucceeded);
    page->testConnection();
    ASSERT_EQ(sheets.size(), 1);
    WizardTestViewController* sheet = page->testViewController();
    EXPECT_EQ(sheet->titelLabel(), QStringLiteral("Testing connection"));
    EXPECT_FALSE(page->testButtonEnabled());
    EXPECT_TRUE(page->activityVisible());
    const QString key = dict::getString(page->connection(), QStringLiteral("key"));
    // Nothing is written before the reports arrive.
    EXPECT_EQ(stored(key), std::nullopt);
    EXPECT_FALSE(VXCoreDataService::sharedInstance().hasConnectionWithKey(key));

    deliver();
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(stored(key), QStringLiteral("typed pw"));
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(record, QStringLiteral("webdav_server")),
              QStringLiteral("https://dav.example/files"));
    EXPECT_EQ(sheet->titelLabel(), QStringLiteral("Successfully tested"));
    EXPECT_EQ(sheet->subtitleLabel(), QStringLiteral("The connection will now be saved..."));
    EXPECT_TRUE(sheet->successImageVisible());
    EXPECT_FALSE(sheet->cancelVisible()) << "no cancel during the wait";
    EXPECT_TRUE(page->testButtonEnabled());

    QSignalSpy sheetClosed(sheet, &WizardTestViewController::closeRequested);
    QSignalSpy pageClosed(page.get(), &WizardManageConnectionViewController::closeRequested);
    EXPECT_FALSE(posts().contains(notes::kWizardSegueSuccess));
    EXPECT_EQ(m_delays, QList<int>{750});
    runJobs();
    EXPECT_EQ(sheetClosed.size(), 1);
    EXPECT_EQ(pageClosed.size(), 0);
    EXPECT_TRUE(posts().contains(notes::kWizardSegueSuccess));
}

TEST_F(PageBase, AnEditingSheetReplacesTheRecordAndClosesInsteadOfAdvancing) {
    const QString key =
        addConnection(QStringLiteral("webdav"),
                      {{QStringLiteral("webdav_server"), QStringLiteral("https://old.example")},
                       {QStringLiteral("webdav_username"), QStringLiteral("ann")},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://pub.example")}},
                      QStringLiteral("old pw"));
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    record.insert(QStringLiteral("key"), key);
    const qint64 count = VXCoreDataService::sharedInstance().getConnections().size();
    g_script = [](auto run) { run->succeed(QStringLiteral("https://pub.example/t.html")); };

    WizardWebDavViewController page;
    page.initWithConnection(record);
    EXPECT_TRUE(page.dismiss());
    EXPECT_FALSE(page.wizardOrNoWizard());
    EXPECT_TRUE(page.cancelButtonVisible());
    EXPECT_EQ(page.backButtonTitle(), QStringLiteral("WebDAV"));
    EXPECT_EQ(page.password(), QStringLiteral("old pw"));
    page.setServer(QStringLiteral("https://new.example"));
    page.setPassword(QStringLiteral("new pw"));
    page.testConnection();
    deliver();
    EXPECT_EQ(stored(key), QStringLiteral("new pw"));
    const Dict again = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(again, QStringLiteral("webdav_server")),
              QStringLiteral("https://new.example"));
    EXPECT_EQ(again.value(QStringLiteral("name")), record.value(QStringLiteral("name")));
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), count);

    QSignalSpy pageClosed(&page, &WizardManageConnectionViewController::closeRequested);
    runJobs();
    EXPECT_EQ(pageClosed.size(), 1);
    EXPECT_FALSE(posts().contains(notes::kWizardSegueSuccess));
}

TEST_F(PageBase, FailuresCancelsAndRefusalsLeaveKeyringAndStoreAsTheyWere) {
    const QString key =
        addConnection(QStringLiteral("webdav"),
                      {{QStringLiteral("webdav_server"), QStringLiteral("https://old.example")},
                       {QStringLiteral("webdav_username"), QStringLiteral("ann")},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://pub.example")}},
                      QStringLiteral("old pw"));
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    record.insert(QStringLiteral("key"), key);
    const Dict before = VXCoreDataService::sharedInstance().getConnections();

    enum class Ending { Failure, Cancel, KeyringRefuses, ForeignReportsOnly };
    const struct {
        const char* name;
        Ending ending;
        QString sheetTitle;
    } cases[] = {
        {"failure", Ending::Failure, QStringLiteral("Failed to connect")},
        {"cancel", Ending::Cancel, QStringLiteral("Testing connection")},
        {"keyring refuses", Ending::KeyringRefuses, QStringLiteral("Failed to connect")},
        {"foreign reports", Ending::ForeignReportsOnly, QStringLiteral("Testing connection")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_script = [&](std::shared_ptr<ConnectionTestRun> run) {
            run->progress(QStringLiteral("Uploading test file..."));
            if (c.ending == Ending::Failure)
                run->fail(QStringLiteral("Unauthorized"), QStringLiteral("401 from the server"));
            if (c.ending == Ending::KeyringRefuses) {
                m_keyring->setFailing(true);
                run->succeed(QStringLiteral("https://pub.example/t.html"));
            }
        };
        WizardWebDavViewController page;
        page.initWithConnection(record);
        page.setPassword(QStringLiteral("wrong pw"));
        page.setServer(QStringLiteral("https://elsewhere.example"));
        QSignalSpy failed(&page, &WizardManageConnectionViewController::testFailed);
        page.testConnection();
        if (c.ending == Ending::ForeignReportsOnly) {
            // Another page's test succeeds: this page must not take it as its own.
            auto other = ConnectionTestRun::create(record);
            other->succeed(QStringLiteral("https://pub.example/other.html"));
        }
        deliver();
        if (c.ending == Ending::Cancel) {
            page.cancel();
            EXPECT_TRUE(posts().contains(notes::abortUpload));
            g_run->succeed(QStringLiteral("https://pub.example/late.html")); // ignored
            deliver();
            EXPECT_TRUE(page.testButtonEnabled());
            EXPECT_FALSE(page.activityVisible());
        }
        m_keyring->setFailing(false);
        EXPECT_EQ(page.testViewController()->titelLabel(), c.sheetTitle);
        if (c.ending == Ending::Failure) {
            EXPECT_EQ(page.testViewController()->subtitleLabel(),
                      QStringLiteral("Unauthorized\n\n401 from the server"));
            EXPECT_EQ(failed.size(), 1);
        }
        if (c.ending == Ending::KeyringRefuses) {
            EXPECT_TRUE(page.testViewController()->subtitleLabel().startsWith(
                QStringLiteral("The connection could not be saved:")))
                << page.testViewController()->subtitleLabel().toStdString();
        }
        EXPECT_EQ(stored(key), QStringLiteral("old pw"));
        EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
        runJobs();
        EXPECT_FALSE(posts().contains(notes::kWizardSegueSuccess));
    }
}

TEST_F(PageBase, ANewPageStoresNothingUntilASuccessAndReusesItsKeyOnTheNextTest) {
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    auto page = newPage();
    g_script = [](auto run) { run->fail(QStringLiteral("Unauthorized")); };
    page->testConnection();
    deliver();
    const QString key = dict::getString(page->connection(), QStringLiteral("key"));
    const qint64 sortIndex = page->connection().value(QStringLiteral("sortIndex")).toLongLong();
    EXPECT_EQ(stored(key), std::nullopt) << "a failed test writes no secret";
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
    EXPECT_TRUE(page->testButtonEnabled());

    // Meanwhile another connection is added; the record keeps the sort index of its first save.
    addConnection(QStringLiteral("webdav"),
                  {{QStringLiteral("webdav_server"), QStringLiteral("https://x")}});
    page->setPassword(QString()); // an empty password deletes the item at the commit
    ASSERT_TRUE(m_keyring->write(kKeyringService, account(key), QStringLiteral("stale")).ok());
    g_script = [](auto run) { run->succeed(QStringLiteral("https://pub.example/t.html")); };
    page->testConnection();
    deliver();
    EXPECT_EQ(dict::getString(page->connection(), QStringLiteral("key")), key);
    EXPECT_EQ(page->connection().value(QStringLiteral("sortIndex")).toLongLong(), sortIndex);
    EXPECT_EQ(stored(key), std::nullopt);
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections().size(), before.size() + 2);
}

// A page whose record comes without a key.
class KeylessPage final : public WizardManageConnectionViewController {
public:
    KeylessPage()
        : WizardManageConnectionViewController(QStringLiteral("WizardKeyless"),
                                               QStringLiteral("webdav")) {}
    QString providerName() const override { return QStringLiteral("Keyless"); }
    bool validateInput() override { return true; }
    void save() override {
        setConnection({{QStringLiteral("uploadMethod"), QStringLiteral("webdav")},
                       {QStringLiteral("webdav_server"), QStringLiteral("https://dav.example")},
                       {QStringLiteral("webdav_username"), QStringLiteral("ann")},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://pub.example")}});
    }
};

TEST_F(PageBase, ASuccessWithoutAKeyShowsAnErrorStoresNothingAndThePageStays) {
    g_script = [](auto run) { run->succeed(QStringLiteral("https://pub.example/t.html")); };
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    KeylessPage page;
    QSignalSpy failed(&page, &WizardManageConnectionViewController::testFailed);
    page.testConnection();
    deliver();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(page.testViewController()->titelLabel(), QStringLiteral("Failed to connect"));
    EXPECT_EQ(page.testViewController()->subtitleLabel(),
              QStringLiteral("The connection could not be saved: it has no key."));
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
    runJobs();
    EXPECT_FALSE(posts().contains(notes::kWizardSegueSuccess)) << "the page stays";
}

TEST_F(PageBase, AnInvalidFormStartsNoTestAndTheFactoryKnowsThePages) {
    auto page = newPage();
    page->setUrl(QString()); // WebDAV needs its public URL
    QSignalSpy sheets(page.get(), &WizardManageConnectionViewController::testSheetRequested);
    page->testConnection();
    settle();
    EXPECT_EQ(sheets.size(), 0);
    EXPECT_TRUE(page->connection().isEmpty());
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("Required credentials are missing."));

    for (const QString& id :
         {QStringLiteral("WizardS3"), QStringLiteral("WizardWebdav"),
          QStringLiteral("WizardFastmail"), QStringLiteral("WizardNextcloud")}) {
        std::unique_ptr<WizardManageConnectionViewController> made(WizardPageFactory::create(id));
        ASSERT_TRUE(made) << id.toStdString();
        EXPECT_EQ(made->pageIdentifier(), id);
        EXPECT_TRUE(made->wizardOrNoWizard());
        EXPECT_FALSE(made->dismiss());
    }
    EXPECT_EQ(WizardPageFactory::create(QStringLiteral("WizardNothing")), nullptr);
}

} // namespace
