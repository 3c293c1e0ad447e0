#include "TestEnvironment.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace sv;
using namespace std::chrono_literals;

namespace {

QThread* mainThread() {
    return QCoreApplication::instance()->thread();
}

// Counts jobs that run at the same moment and remembers the most seen at once.
struct Overlap {
    std::atomic<int> active{0};
    std::atomic<int> most{0};
    void enter() {
        const int now = ++active;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --active; }
};

} // namespace

TEST(DispatchMainQueue, RunsOnTheMainThreadOnlyWhenTheEventLoopRuns) {
    std::atomic<bool> ran{false};
    QThread* where = nullptr;
    dispatch::main([&] {
        where = QThread::currentThread();
        ran = true;
    });
    // Posted even from the main thread: nothing runs before the loop turns.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(test::waitUntil([&] { return ran.load(); }));
    EXPECT_EQ(where, mainThread());
}

TEST(DispatchMainQueue, JobsFromAnotherThreadWaitForTheLoopAndKeepTheirOrder) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i)
            dispatch::main([&, i] {
                allOnMain = allOnMain && dispatch::isMainThread();
                std::lock_guard lock(mutex);
                order.push_back(i);
            });
    });
    poster.join();
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty()) << "the main thread has not run its loop yet";
    }
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 200;
    }));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST(DispatchMainQueue, MainOrNowRunsInlineOnlyOnTheMainThread) {
    EXPECT_TRUE(dispatch::isMainThread());
    bool inline_ = false;
    dispatch::mainOrNow([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<bool> ranOnWorker{false};
    std::atomic<bool> workerWasMain{true};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        workerWasMain = dispatch::isMainThread();
        dispatch::mainOrNow([&] {
            ranOnWorker = !dispatch::isMainThread();
            ran = true;
        });
    });
    worker.join();
    EXPECT_FALSE(workerWasMain);
    EXPECT_FALSE(ran) << "posted from a worker, so it waits for the loop";
    ASSERT_TRUE(test::waitUntil([&] { return ran.load(); }));
    EXPECT_FALSE(ranOnWorker);
}

TEST(DispatchGlobalQueues, RunOffTheMainThreadAndInParallel) {
    for (const dispatch::QoS qos : {dispatch::QoS::Low, dispatch::QoS::Default}) {
        SCOPED_TRACE(qos == dispatch::QoS::Low ? "low" : "default");
        // Each job waits for the other one to start: only parallel jobs both see two arrivals.
        std::atomic<int> arrived{0};
        std::atomic<int> metTheOther{0};
        std::atomic<int> onMain{0};
        for (int i = 0; i < 2; ++i)
            dispatch::global(qos, [&] {
                if (dispatch::isMainThread())
                    ++onMain;
                ++arrived;
                const auto deadline = std::chrono::steady_clock::now() + 10s;
                while (arrived < 2 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                if (arrived == 2)
                    ++metTheOther;
            });
        dispatch::waitForGlobalQueues();
        EXPECT_EQ(arrived, 2);
        EXPECT_EQ(metTheOther, 2);
        EXPECT_EQ(onMain, 0);
    }
}

TEST(DispatchGlobalQueues, WaitForGlobalQueuesReturnsAfterEveryJobRan) {
    std::atomic<int> done{0};
    for (int i = 0; i < 16; ++i)
        dispatch::global(i % 2 ? dispatch::QoS::Low : dispatch::QoS::Default, [&] {
            std::this_thread::sleep_for(5ms);
            ++done;
        });
    dispatch::waitForGlobalQueues();
    EXPECT_EQ(done, 16);
}

TEST(DispatchSerialQueue, RunsOneJobAtATimeInSubmissionOrderOffTheCaller) {
    dispatch::SerialQueue queue(QStringLiteral("test.order"));
    EXPECT_EQ(queue.label(), QStringLiteral("test.order"));
    Overlap overlap;
    std::vector<int> order; // touched only by the queue's jobs
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 300; ++i)
        queue.async([&, i] {
            overlap.enter();
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            if (i % 50 == 0)
                std::this_thread::sleep_for(2ms); // give a second job the chance to overlap
            order.push_back(i);
            overlap.leave();
        });
    queue.sync([] {});
    ASSERT_EQ(order.size(), 300u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_EQ(overlap.most, 1);
    EXPECT_FALSE(onCaller);
}

TEST(DispatchSerialQueue, JobsFromSeveralThreadsRunOneAtATimeEachThreadInItsOrder) {
    dispatch::SerialQueue queue(QStringLiteral("test.threads"));
    Overlap overlap;
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i)
                queue.async([&, t, i] {
                    overlap.enter();
                    seen[t].push_back(i);
                    overlap.leave();
                });
        });
    for (auto& p : posters)
        p.join();
    queue.sync([] {});
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(seen[t].size(), 250u);
        for (int i = 0; i < 250; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
    EXPECT_EQ(overlap.most, 1);
}

TEST(DispatchSerialQueue, SyncFromAnotherThreadReturnsAfterTheJobAndThoseBeforeIt) {
    dispatch::SerialQueue queue(QStringLiteral("test.sync"));
    std::atomic<int> before{0};
    for (int i = 0; i < 20; ++i)
        queue.async([&] {
            std::this_thread::sleep_for(1ms);
            ++before;
        });
    int beforeWhenSyncRan = -1;
    bool syncRan = false;
    std::thread::id jobThread;
    std::thread::id callerThread;
    std::thread caller([&] {
        callerThread = std::this_thread::get_id();
        queue.sync([&] {
            std::this_thread::sleep_for(10ms);
            beforeWhenSyncRan = before;
            jobThread = std::this_thread::get_id();
            syncRan = true;
        });
        // sync() came back, so the job must have run completely.
        EXPECT_TRUE(syncRan);
    });
    caller.join();
    EXPECT_TRUE(syncRan);
    EXPECT_EQ(beforeWhenSyncRan, 20);
    EXPECT_NE(jobThread, callerThread);
}

TEST(DispatchSerialQueue, SyncFromInsideAJobRunsInlineInsteadOfDeadlocking) {
    dispatch::SerialQueue queue(QStringLiteral("test.reentrant"));
    QStringList steps;
    queue.sync([&] {
        steps << QStringLiteral("outer");
        queue.sync([&] { steps << QStringLiteral("inner"); });
        steps << QStringLiteral("outer end");
    });
    EXPECT_EQ(steps.join(QLatin1Char(',')), QStringLiteral("outer,inner,outer end"));
}

TEST(DispatchSerialQueue, DestructorRunsEveryQueuedJobFirst) {
    std::atomic<int> ran{0};
    std::atomic<bool> lateRan{false};
    {
        dispatch::SerialQueue queue(QStringLiteral("test.drain"));
        for (int i = 0; i < 50; ++i)
            queue.async([&] {
                std::this_thread::sleep_for(1ms);
                ++ran;
            });
        // A job queued by a job while the queue is being destroyed still runs.
        queue.async([&] { queue.async([&] { lateRan = true; }); });
    }
    EXPECT_EQ(ran, 50);
    EXPECT_TRUE(lateRan);
}

TEST(DispatchSerialQueue, CanBeDestroyedByOneOfItsOwnJobs) {
    // The last owner of a queue may well let go of it inside a job running on that queue.
    auto* queue = new dispatch::SerialQueue(QStringLiteral("test.self"));
    std::atomic<bool> before{false};
    std::atomic<bool> after{false};
    // The first job holds the worker until all three are queued: the queue must not be gone
    // while this thread still hands it jobs.
    std::promise<void> queued;
    std::shared_future<void> allQueued = queued.get_future().share();
    queue->async([&before, allQueued] {
        allQueued.wait();
        before = true;
    });
    queue->async([queue] { delete queue; });
    queue->async([&] { after = true; }); // queued before the destruction, so it still runs
    queued.set_value();
    ASSERT_TRUE(test::waitUntil([&] { return after.load(); }, 5000));
    EXPECT_TRUE(before);
}
