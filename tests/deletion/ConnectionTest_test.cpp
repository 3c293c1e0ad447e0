// The connection-test driver: the checks before a step, the stops that end a run without a
// final report, the report protocol and the run's own context.

#include "ConnectionTestFixture.h"
#include "store/services/AppLogging.h"
#include "upload/UploadKeys.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <future>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ConnectionTestDriver : public ConnectionTestFixture {
protected:
    void TearDown() override {
        ConnectionTestFixture::TearDown();
        // Back to the real steps of the types these tests replaced.
        registerServerConnectionTests();
    }

    // Replaces the step of `types` by one that records the runs it is handed.
    void recordSteps(const QStringList& types, ConnectionTest::Queue queue,
                     std::function<void(const std::shared_ptr<ConnectionTestRun>&)> then = {}) {
        ConnectionTest::registerStep(types, queue,
                                     [this, then](std::shared_ptr<ConnectionTestRun> run) {
                                         {
                                             std::lock_guard lock(m_mutex);
                                             m_runs.push_back(run);
                                         }
                                         if (then)
                                             then(run);
                                     });
    }

    std::vector<std::shared_ptr<ConnectionTestRun>> runs() {
        std::lock_guard lock(m_mutex);
        return m_runs;
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<ConnectionTestRun>> m_runs;
};

const Dict kSshFields{{QStringLiteral("hostname"), QStringLiteral("127.0.0.1")},
                      {QStringLiteral("username"), QStringLiteral("me")},
                      {QStringLiteral("savePath"), QStringLiteral("/srv")},
                      {QStringLiteral("url"), QStringLiteral("https://files.test")}};

} // namespace

TEST_F(ConnectionTestDriver, ARecordWithoutTypeRunsTheOlderSshStepAndCountsAsScp) {
    struct Sent {
        std::mutex mutex;
        QList<QByteArray> events;
    };
    auto sent = std::make_shared<Sent>();
    UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"),
                                       QStringLiteral("http://127.0.0.1:9/events"));
    AppLogging::shared().setSender([sent](const QString&, const QByteArray& json) {
        std::lock_guard lock(sent->mutex);
        sent->events << json;
    });
    AppLogging::shared().setIsAllowed(true);
    AppLogging::shared().initialize();
    recordSteps({QString()}, ConnectionTest::Queue::Caller);

    Dict record = kSshFields;
    record.insert(QStringLiteral("key"), QStringLiteral("K1"));
    const QString testId = ConnectionTest::testConnection(record);

    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs().front()->testId(), testId);
    EXPECT_EQ(texts(testId), QStringList{ConnectionTest::credentialsFoundText()});
    dispatch::waitForGlobalQueues();
    AppLogging::shared().deinitialize();
    std::lock_guard lock(sent->mutex);
    ASSERT_EQ(sent->events.size(), 1);
    const QByteArray json =
        QJsonDocument::fromJson(sent->events.front()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(json.contains("test_connection")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"type\":\"scp\"")) << json.toStdString();
}

TEST_F(ConnectionTestDriver, RunsThatEndBeforeTheirStepReportOnlyWhatTheDriverSays) {
    recordSteps({QString(), QStringLiteral("dropbox")}, ConnectionTest::Queue::Caller);
    const QString ssh = addConnection(QString(), kSshFields);
    const QString incomplete = addConnection(QStringLiteral("s3"));
    const QString missing = QStringLiteral("no-such-connection");

    struct Case {
        const char* what;
        std::function<QString()> start;
        QStringList texts;
        bool finalFailure;
    };
    const QString found = ConnectionTest::credentialsFoundText();
    const std::vector<Case> cases = {
        {"key without record",
         [&] { return ConnectionTest::testConnectionWith(missing); },
         {ConnectionTest::missingCredentialsText()},
         true},
        {"record without its secret",
         [&] { return ConnectionTest::testConnectionWith(incomplete); },
         {ConnectionTest::missingCredentialsText()},
         true},
        {"offline",
         [&] {
             m_environment->online = false;
             const QString id = ConnectionTest::testConnectionWith(ssh);
             m_environment->online = true;
             return id;
         },
         {ConnectionTest::noInternetText()},
         true},
        {"upload running",
         [&] {
             UserDefaults::standard().setBool(uploadkeys::isUploading, true);
             const QString id = ConnectionTest::testConnectionWith(ssh);
             UserDefaults::standard().setBool(uploadkeys::isUploading, false);
             return id;
         },
         {found},
         false},
        {"type without a step",
         [&] {
             return ConnectionTest::testConnection(
                 {{QStringLiteral("key"), QStringLiteral("P")},
                  {QStringLiteral("uploadMethod"), QStringLiteral("pcloud")}});
         },
         {found},
         false},
    };
    for (const Case& c : cases) {
        const QString id = c.start();
        settle();
        EXPECT_EQ(texts(id), c.texts) << c.what;
        const auto r = reports(id);
        ASSERT_FALSE(r.empty()) << c.what;
        EXPECT_EQ(r.back().failure, c.finalFailure) << c.what;
        EXPECT_FALSE(r.back().success) << c.what;
        EXPECT_FALSE(r.back().originalError.has_value()) << c.what;
    }
    // None of them got to a step, and none changed the icon to success or error.
    EXPECT_TRUE(runs().empty());
    EXPECT_TRUE(icons().isEmpty()) << icons().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(uploadkeys::isUploading));
}

TEST_F(ConnectionTestDriver, OnlyTheCredentialsFailureCleansUp) {
    const QString ssh = addConnection(QString(), kSshFields);
    recordSteps({QString()}, ConnectionTest::Queue::Caller);
    m_environment->online = false;
    ConnectionTest::testConnectionWith(ssh);
    settle();
    EXPECT_FALSE(posts().contains(notes::reloadPopover));
    ConnectionTest::testConnectionWith(QStringLiteral("nothing"));
    settle();
    EXPECT_TRUE(posts().contains(notes::reloadPopover));
}

TEST_F(ConnectionTestDriver, TypedSecretsCountBeforeTheKeyring) {
    recordSteps({QStringLiteral("b2")}, ConnectionTest::Queue::Low);
    const QString key = addConnection(QStringLiteral("b2"),
                                      {{QStringLiteral("b2_accountId"), QStringLiteral("acc")},
                                       {QStringLiteral("b2_bucketId"), QStringLiteral("bid")},
                                       {QStringLiteral("b2_bucketName"), QStringLiteral("b")}});
    const QString without = ConnectionTest::testConnectionWith(key);
    const QString account = QStringLiteral("connection-%1-b2").arg(key);
    const QString with =
        ConnectionTest::testConnectionWith(key, {{account, QStringLiteral("typed")}});
    waitUntil([&] { return runs().size() == 1; });
    settle();
    EXPECT_EQ(texts(without), QStringList{ConnectionTest::missingCredentialsText()});
    EXPECT_EQ(texts(with), QStringList{ConnectionTest::credentialsFoundText()});
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs().front()->secret(QStringLiteral("b2")), QStringLiteral("typed"));
    // Nothing typed was saved.
    EXPECT_FALSE(m_keyring->read(kKeyringService, account)->has_value());
}

TEST_F(ConnectionTestDriver, ASuccessCopiesTheLinkAndASecondFinalReportIsDropped) {
    recordSteps({QStringLiteral("dropbox")}, ConnectionTest::Queue::Low, [](const auto& run) {
        run->succeed(QStringLiteral("https://files.test/t.html"));
        run->fail(QStringLiteral("late"));
    });
    m_clipboard->setText(QStringLiteral("before"));
    const QString id = ConnectionTest::testConnection(
        {{QStringLiteral("key"), QStringLiteral("D")},
         {QStringLiteral("uploadMethod"), QStringLiteral("dropbox")}});
    const auto final = finalReport(id);
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->success);
    EXPECT_EQ(final->text, ConnectionTestRun::successText());
    EXPECT_EQ(final->url, QStringLiteral("https://files.test/t.html"));
    int finals = 0;
    for (const TestReport& r : reports(id))
        finals += r.isFinal() ? 1 : 0;
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(m_clipboard->text(), QStringLiteral("https://files.test/t.html"));
    EXPECT_EQ(m_clipboard->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(icons(), QStringList{QStringLiteral("menu-success")});
}

TEST_F(ConnectionTestDriver, AnAbortMarksTheRunButLeavesTheUploadStateAlone) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    recordSteps({QStringLiteral("dropbox")}, ConnectionTest::Queue::Low,
                [released](const auto&) { released.wait(); });
    UserDefaults::standard().setBool(uploadkeys::isUploading, false);
    ASSERT_TRUE(UserDefaults::standard().update([](Dict& values) {
        values.insert(uploadkeys::queue, List{QStringLiteral("/tmp/waiting.png")});
        return Status();
    }));
    ConnectionTest::testConnection({{QStringLiteral("key"), QStringLiteral("D")},
                                    {QStringLiteral("uploadMethod"), QStringLiteral("dropbox")}});
    ASSERT_TRUE(waitUntil([&] { return runs().size() == 1; }));
    UserDefaults::standard().setBool(uploadkeys::isUploading, true);
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    EXPECT_TRUE(runs().front()->isAborted());
    runs().front()->cleanup();
    release.set_value();
    settle();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(uploadkeys::isUploading));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue).size(), 1);
    EXPECT_TRUE(UserDefaults::standard().arrayForKey(uploadkeys::aborted).isEmpty());
}

TEST_F(ConnectionTestDriver, TheTestFilesAreTheApplicationResources) {
    auto run = ConnectionTestRun::create({});
    const QString html = run->testFile(QStringLiteral("html"));
    const QString png = run->testFile(QStringLiteral("png"));
    ASSERT_FALSE(html.isEmpty());
    ASSERT_FALSE(png.isEmpty());
    EXPECT_TRUE(readFile(html).contains("<html"));
    EXPECT_TRUE(readFile(png).startsWith("\x89PNG\r\n\x1a\n"));
    run.reset();
    EXPECT_FALSE(QFileInfo::exists(html));
    EXPECT_FALSE(QFileInfo::exists(png));
}
