#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;

namespace {

// Each test runs in its own process, so the shared instance starts stopped every time.
class AppLoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_server.route("POST", "/events", test::FakeHttpResponse::json(202, "{}"));
        UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"),
                                           m_server.url(QStringLiteral("/events")));
    }

    // Every event handed over so far has been sent (or dropped) once the queues are idle.
    qsizetype sentCount() {
        dispatch::waitForGlobalQueues();
        return m_server.requestCount();
    }

    static QJsonObject bodyOf(const test::FakeHttpRequest& request) {
        return QJsonDocument::fromJson(request.body).object();
    }

    AppLogging& logging = AppLogging::shared();
    test::FakeHttpServer m_server;
};

} // namespace

TEST_F(AppLoggingTest, WithoutConsentNothingIsSent) {
    EXPECT_FALSE(logging.isAllowed());
    logging.initializeIfAllowed();
    EXPECT_FALSE(logging.isRunning());
    logging.track(QStringLiteral("app_launch"),
                  {{QStringLiteral("beta"), QStringLiteral("false")}});
    logging.track(QStringLiteral("zone"));
    EXPECT_EQ(sentCount(), 0);
}

TEST_F(AppLoggingTest, ConsentAloneSendsNothingUntilTheClientStarts) {
    logging.setIsAllowed(true);
    EXPECT_TRUE(logging.isAllowed());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("opt_in_app_improvements")));
    logging.track(QStringLiteral("ask_tracking"));
    EXPECT_EQ(sentCount(), 0);

    logging.initializeIfAllowed();
    EXPECT_TRUE(logging.isRunning());
    logging.track(QStringLiteral("open_history"));
    ASSERT_EQ(sentCount(), 1);
    EXPECT_EQ(bodyOf(m_server.lastRequest()).value(QStringLiteral("event")).toString(),
              QStringLiteral("open_history"));
}

TEST_F(AppLoggingTest, WithdrawingConsentStopsTheClient) {
    logging.setIsAllowed(true);
    logging.initializeIfAllowed();
    logging.track(QStringLiteral("whats_new"));
    ASSERT_EQ(sentCount(), 1);

    logging.setIsAllowed(false);
    // Stored only: the client runs until initializeIfAllowed is asked again.
    EXPECT_TRUE(logging.isRunning());
    logging.initializeIfAllowed();
    EXPECT_FALSE(logging.isRunning());
    logging.track(QStringLiteral("activity_log"));
    EXPECT_EQ(sentCount(), 1);
}

TEST_F(AppLoggingTest, InitializeAndDeinitializeIgnoreConsent) {
    logging.initialize();
    logging.track(QStringLiteral("zone"));
    EXPECT_EQ(sentCount(), 1);
    logging.deinitialize();
    logging.track(QStringLiteral("zone"));
    EXPECT_EQ(sentCount(), 1);
}

TEST_F(AppLoggingTest, SendsOneJsonObjectWithTheEventAndItsProperties) {
    logging.setIsAllowed(true);
    logging.initializeIfAllowed();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    logging.track(QStringLiteral("screenshot"),
                  {{QStringLiteral("selection"), QStringLiteral("true")},
                   {QStringLiteral("window"), QStringLiteral("false")},
                   {QStringLiteral("pretty"), QStringLiteral("ä \"q\"")}});
    ASSERT_EQ(sentCount(), 1);

    const test::FakeHttpRequest request = m_server.lastRequest();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/events"));
    EXPECT_EQ(request.header("Content-Type").value_or(""), QByteArray("application/json"));
    const QJsonObject body = bodyOf(request);
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("appKey"), QStringLiteral("event"),
                                        QStringLiteral("properties"), QStringLiteral("time")}));
    EXPECT_EQ(body.value(QStringLiteral("appKey")).toString().size(), 15);
    EXPECT_EQ(body.value(QStringLiteral("appKey")).toString(), logging.appKey());
    EXPECT_EQ(body.value(QStringLiteral("event")).toString(), QStringLiteral("screenshot"));
    EXPECT_EQ(body.value(QStringLiteral("properties")).toObject(),
              (QJsonObject{{QStringLiteral("selection"), QStringLiteral("true")},
                           {QStringLiteral("window"), QStringLiteral("false")},
                           {QStringLiteral("pretty"), QStringLiteral("ä \"q\"")}}));
    const QDateTime time =
        QDateTime::fromString(body.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid());
    EXPECT_GE(time, before);
    EXPECT_LE(time, QDateTime::currentDateTimeUtc().addSecs(1));
}

TEST_F(AppLoggingTest, EmptyPropertiesAreSentLikeNoProperties) {
    logging.initialize();
    logging.track(QStringLiteral("zone"), {});
    logging.track(QStringLiteral("zone"));
    ASSERT_EQ(sentCount(), 2);
    for (const test::FakeHttpRequest& request : m_server.requests())
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("properties")), QJsonValue(QJsonObject()));
}

TEST_F(AppLoggingTest, TheAppKeyIsASetting) {
    UserDefaults::standard().setString(QStringLiteral("usageEventsAppKey"),
                                       QStringLiteral("another-key-123"));
    logging.initialize();
    logging.track(QStringLiteral("zone"));
    ASSERT_EQ(sentCount(), 1);
    EXPECT_EQ(bodyOf(m_server.lastRequest()).value(QStringLiteral("appKey")).toString(),
              QStringLiteral("another-key-123"));
}

TEST_F(AppLoggingTest, WithoutAWebEndpointNothingLeaves) {
    std::mutex mutex;
    QStringList endpoints;
    logging.setSender([&](const QString& endpoint, const QByteArray&) {
        std::lock_guard lock(mutex);
        endpoints.append(endpoint);
    });
    logging.initialize();
    for (const QString& endpoint :
         {QString(), QStringLiteral("   "), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("not a url")}) {
        UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"), endpoint);
        logging.track(QStringLiteral("zone"));
    }
    UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"),
                                       QStringLiteral("https://events.example/e"));
    logging.track(QStringLiteral("zone"));
    dispatch::waitForGlobalQueues();
    EXPECT_EQ(endpoints, QStringList{QStringLiteral("https://events.example/e")});

    // Without a replacement the events go over HTTP again.
    logging.setSender(nullptr);
    UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"),
                                       m_server.url(QStringLiteral("/events")));
    logging.track(QStringLiteral("zone"));
    EXPECT_EQ(sentCount(), 1);
}

TEST_F(AppLoggingTest, TheCallerIsNotHeldByAServerThatHangs) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> gaveUpWaiting{false};
    m_server.route("POST", "/events", [&](const test::FakeHttpRequest&) {
        entered.set_value();
        if (released.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            gaveUpWaiting = true;
        return test::FakeHttpResponse::json(202, "{}");
    });
    // A sender that waits for the answer longer than the server holds it, so only the queue
    // can let track() return early.
    std::atomic<bool> delivered{false};
    logging.setSender([&](const QString& endpoint, const QByteArray& json) {
        HttpClientSettings settings = HttpClientSettings::defaults();
        settings.idleTimeoutSeconds = 120;
        const Result<HttpResponse> response = HttpClient(settings).perform(HttpRequest(
            "POST", endpoint, {{"Content-Type", "application/json"}}, HttpBody::fromData(json)));
        delivered = response.ok() && response->status == 202;
    });
    logging.initialize();

    logging.track(QStringLiteral("zone"));
    // track() has returned; the server now holds the request until we let it go.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(gaveUpWaiting.load());
    EXPECT_FALSE(delivered.load());
    release.set_value();
    dispatch::waitForGlobalQueues();
    EXPECT_FALSE(gaveUpWaiting.load());
    EXPECT_TRUE(delivered.load());
    EXPECT_EQ(m_server.requestCount(), 1);
}
