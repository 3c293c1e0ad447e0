#pragma once

// The rule that ends a transfer which trickles. The idle rule ends one over which nothing moved
// for a while, but a peer that sends a byte now and then never meets it and would hold the
// transfer for ever. This one ends a transfer over which fewer bytes than a floor moved, both
// directions together, in the last `seconds`. It speaks only once it has watched a whole window
// since restart(), so it never ends a transfer sooner than the idle rule of the same length
// would end a silent one.
//
// Not thread-safe: fed by the one thread that runs the transfer.

#include <QtGlobal>
#include <chrono>
#include <deque>

namespace sv {

class LowSpeedWatch {
public:
    using Clock = std::chrono::steady_clock;

    // `seconds` <= 0 turns the rule off.
    LowSpeedWatch(int seconds, qint64 floorBytes);

    // The rule a transfer with this idle limit gets: a window as long as the limit, so a server
    // that thinks for a while after taking the whole body has the idle rule's time, and a floor
    // of one byte for each of its seconds, which a working connection, even a phone's on a poor
    // signal, always beats by far. $SV_LOW_SPEED_SECONDS, when set, replaces the window's length
    // (tests use it to see the rule act in seconds).
    static LowSpeedWatch forIdleLimit(int idleSeconds);

    int seconds() const { return m_seconds; }
    qint64 floorBytes() const { return m_floor; }

    // Watching starts afresh at `now`, with `moved` bytes moved so far.
    void restart(qint64 moved, Clock::time_point now);
    // `moved`: the bytes moved since the transfer began, either way (it never goes down). True
    // when fewer than the floor moved over the whole last window. False before restart().
    bool tooSlow(qint64 moved, Clock::time_point now);

private:
    struct Sample {
        Clock::time_point at;
        qint64 moved;
    };

    int m_seconds;
    qint64 m_floor;
    Clock::duration m_step;
    std::deque<Sample> m_samples;
};

} // namespace sv
