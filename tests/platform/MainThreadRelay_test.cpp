#include "TestEnvironment.h"
#include "platform/Dispatch.h"
#include "platform/MainThreadRelay.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

// What the relay applied, in order, and whether every call came on the main thread.
struct Applied {
    std::vector<double> values;
    bool allOnMain = true;
    std::function<void(double)> sink() {
        return [this](double v) {
            allOnMain = allOnMain && dispatch::isMainThread();
            values.push_back(v);
        };
    }
};

} // namespace

TEST(MainThreadRelay, ABurstFromAnotherThreadWakesTheMainThreadOnceWithTheNewestValue) {
    Applied applied;
    MainThreadRelay relay(applied.sink());
    std::thread poster([&] {
        for (int i = 1; i <= 500; ++i)
            relay.post(i);
    });
    poster.join();
    EXPECT_TRUE(applied.values.empty()) << "applied on the main thread only";
    ASSERT_TRUE(test::waitUntil([&] { return !applied.values.empty(); }));
    // The main loop did not turn while the burst came: one hand-over carries the last value.
    EXPECT_EQ(applied.values, std::vector<double>{500});
    EXPECT_TRUE(applied.allOnMain);
}

TEST(MainThreadRelay, APostRightAfterAHandOverIsDelayedButNeverLost) {
    Applied applied;
    MainThreadRelay relay(applied.sink(), 200);
    std::thread([&] { relay.post(1); }).join();
    ASSERT_TRUE(test::waitUntil([&] { return applied.values.size() == 1; }));
    // Within the interval: held back, then handed over by itself without any further post.
    std::thread([&] {
        relay.post(2);
        relay.post(3);
    }).join();
    ASSERT_TRUE(test::waitUntil([&] { return applied.values.size() == 2; }));
    EXPECT_EQ(applied.values, (std::vector<double>{1, 3}));
    QCoreApplication::processEvents();
    EXPECT_EQ(applied.values.size(), 2u) << "nothing is handed over twice";
}

TEST(MainThreadRelay, OnTheMainThreadAValueIsAppliedAtOnceAndAWaitingHandOverBringsTheNewest) {
    Applied applied;
    MainThreadRelay relay(applied.sink());
    relay.post(7);
    EXPECT_EQ(applied.values, std::vector<double>{7});

    std::thread([&] { relay.post(8); }).join();
    relay.post(9); // while the hand-over of 8 waits
    EXPECT_EQ(applied.values, (std::vector<double>{7, 9}));
    ASSERT_TRUE(test::waitUntil([&] { return applied.values.size() == 3; }));
    EXPECT_EQ(applied.values.back(), 9) << "never an older value after a newer one";
}
