// The trickle rule on a made-up clock: when it ends a transfer, and that it never ends one
// sooner than a whole window after the last bytes that were enough.
#include "platform/LowSpeedWatch.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

using namespace sv;

namespace {

using Clock = LowSpeedWatch::Clock;

struct Case {
    const char* name;
    int seconds;
    qint64 floor;
    // Bytes moved so far at each whole second, fed from second 1 to `until`.
    std::function<qint64(int second)> moved;
    int until;
    int firstTooSlow; // the second the rule first speaks, -1 for never
};

} // namespace

TEST(LowSpeedWatch, EndsATrickleAndNothingThatMoves) {
    const qint64 kMiB = 1024 * 1024;
    const QList<Case> cases = {
        {"a byte every 5 s", 60, 60, [](int s) { return qint64(s / 5); }, 180, 60},
        {"silence from the start", 60, 60, [](int) { return qint64(0); }, 90, 60},
        {"a byte a second, the floor itself", 60, 60, [](int s) { return qint64(s); }, 300, -1},
        {"a poor phone connection, 1 KiB/s", 60, 60, [](int s) { return qint64(s) * 1024; }, 300,
         -1},
        // A fast body for 30 s, then the server thinks: the window that ends the transfer is a
        // whole one after the last byte, as the idle rule's would be.
        {"a server thinking after the body", 60, 60,
         [=](int s) { return qint64(std::min(s, 30)) * kMiB; }, 120, 90},
        // The window looked at may be a little longer than `seconds`, never shorter.
        {"thinking for 59 s, then the answer", 60, 60,
         [=](int s) { return qint64(std::min(s, 30)) * kMiB + (s >= 89 ? 300 : 0); }, 160, 150},
        {"turned off", 0, 0, [](int) { return qint64(0); }, 300, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LowSpeedWatch watch(c.seconds, c.floor);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(watch.tooSlow(0, start)) << "before restart()";
        watch.restart(0, start);
        int first = -1;
        for (int s = 1; s <= c.until && first < 0; ++s)
            if (watch.tooSlow(c.moved(s), start + std::chrono::seconds(s)))
                first = s;
        EXPECT_EQ(first, c.firstTooSlow);
    }
}

TEST(LowSpeedWatch, ARestartForgetsWhatCameBefore) {
    LowSpeedWatch watch(10, 10);
    const Clock::time_point t0 = Clock::now();
    watch.restart(0, t0);
    EXPECT_TRUE(watch.tooSlow(0, t0 + std::chrono::seconds(10)));
    // A new operation on the same connection after a long pause gets a whole window again.
    watch.restart(0, t0 + std::chrono::seconds(100));
    EXPECT_FALSE(watch.tooSlow(0, t0 + std::chrono::seconds(109)));
    EXPECT_TRUE(watch.tooSlow(5, t0 + std::chrono::seconds(110)));
}

TEST(LowSpeedWatch, TheFloorIsOneByteForEachSecondOfTheIdleLimit) {
    const LowSpeedWatch rule = LowSpeedWatch::forIdleLimit(60);
    if (qEnvironmentVariableIsSet("SV_LOW_SPEED_SECONDS"))
        GTEST_SKIP() << "the window is set from the environment";
    EXPECT_EQ(rule.seconds(), 60);
    EXPECT_EQ(rule.floorBytes(), 60);
    EXPECT_EQ(LowSpeedWatch::forIdleLimit(0).seconds(), 0) << "no idle limit, no rule";
}
