// The local endpoint's connections on loopback: requests are served side by side up to the
// number of workers, which start as the connections come, and those beyond wait their turn.
#include "app/entry/EndpointConnections.h"
#include "platform/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace sv;
using namespace std::chrono_literals;

namespace {

TEST(EndpointConnections, ServesAsManyRequestsAtOnceAsItHasWorkersAndTheRestAfterThem) {
    EndpointConnectionLimits limits;
    limits.workers = 3;
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0, most = 0;
    bool release = false;
    // Each request stays in its handler until the test lets them all go.
    EndpointRouting routing;
    routing.routes.push_back(
        {"GET", "/hold", false,
         [&](const EndpointRequest&, EndpointResponse& response, const EndpointBodyReader&) {
             std::unique_lock lock(mutex);
             most = std::max(most, ++inside);
             changed.notify_all();
             changed.wait_for(lock, 60s, [&] { return release; });
             --inside;
             response.status = 200;
             response.body = "held";
             response.contentType = "text/plain";
         }});
    EndpointConnections server(routing, limits);
    const auto port = server.bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    ASSERT_TRUE(server.serve());

    constexpr int kClients = 5;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            HttpClientSettings settings = HttpClientSettings::defaults();
            settings.idleTimeoutSeconds = 90;
            const HttpRequest request("GET", QStringLiteral("http://127.0.0.1:%1/hold").arg(*port));
            if (const auto result = HttpClient(settings).perform(request);
                result && result->status == 200 && result->body == "held")
                ++answered;
        });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 30s, [&] { return inside == limits.workers; }))
            << inside << " request(s) served at once";
        release = true;
    }
    changed.notify_all();
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered, kClients);
    EXPECT_EQ(most, limits.workers);
    server.close();
}

} // namespace
