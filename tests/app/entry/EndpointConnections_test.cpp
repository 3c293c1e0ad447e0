// The local endpoint's connections on loopback: requests are served side by side up to the
// number of workers, which start as the connections come, and those beyond wait their turn.
#include "app/entry/EndpointConnections.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace sv;
using namespace std::chrono_literals;

namespace {

TEST(EndpointConnections, ServesAsManyRequestsAtOnceAsItHasWorkersAndTheRestAfterThem) {
    EndpointConnectionLimits limits;
    limits.workers = 3;
    EndpointConnections server(limits);
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0, most = 0;
    bool release = false;
    // Each request stays in its handler until the test lets them all go.
    server.Get("/hold", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        most = std::max(most, ++inside);
        changed.notify_all();
        changed.wait_for(lock, 60s, [&] { return release; });
        --inside;
        response.set_content("held", "text/plain");
    });
    const auto port = server.bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    ASSERT_TRUE(server.serve());

    constexpr int kClients = 5;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", *port);
            client.set_read_timeout(90, 0);
            if (const auto result = client.Get("/hold"); result && result->status == 200)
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
