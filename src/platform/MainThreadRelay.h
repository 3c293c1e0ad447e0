#pragma once

// Hands the newest of a stream of values from any thread to the main thread, without waking the
// main thread for each one: a transfer reports its progress hundreds of times, a progress bar
// needs a few steps a second. At most one hand-over waits at a time, hand-overs are at least
// the interval apart, and the value applied is always the newest one posted, so the last post is
// never lost. Posted on the main thread, a value is applied at once.

#include <functional>
#include <memory>

namespace sv {

class MainThreadRelay {
public:
    static constexpr int kDefaultIntervalMs = 50;

    // `apply` runs on the main thread only; a hand-over may still be on its way when the relay
    // is gone, so `apply` checks that what it changes is still there (a QPointer).
    explicit MainThreadRelay(std::function<void(double)> apply, int intervalMs = kDefaultIntervalMs);
    ~MainThreadRelay();
    MainThreadRelay(const MainThreadRelay&) = delete;
    MainThreadRelay& operator=(const MainThreadRelay&) = delete;

    void post(double value);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sv
