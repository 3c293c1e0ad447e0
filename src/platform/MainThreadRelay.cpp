#include "platform/MainThreadRelay.h"

#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <limits>
#include <mutex>
#include <utility>

namespace sv {

struct MainThreadRelay::State {
    std::mutex mutex;
    std::function<void(double)> apply;
    int intervalMs = 0;
    QElapsedTimer clock;
    double latest = 0;
    bool waiting = false;   // a hand-over is posted or timed and not yet run
    qint64 lastAppliedMs = std::numeric_limits<qint64>::min() / 2;

    // On the main thread: the newest value, now.
    static void deliver(const std::shared_ptr<State>& state) {
        double value = 0;
        {
            std::lock_guard lock(state->mutex);
            state->waiting = false;
            state->lastAppliedMs = state->clock.elapsed();
            value = state->latest;
        }
        state->apply(value);
    }

    // On the main thread: hands over now, or when the interval since the last one is over.
    static void handOver(const std::shared_ptr<State>& state) {
        qint64 wait = 0;
        {
            std::lock_guard lock(state->mutex);
            wait = state->lastAppliedMs + state->intervalMs - state->clock.elapsed();
        }
        if (wait <= 0) {
            deliver(state);
            return;
        }
        QTimer::singleShot(int(wait), QCoreApplication::instance(), [state] { deliver(state); });
    }
};

MainThreadRelay::MainThreadRelay(std::function<void(double)> apply, int intervalMs)
    : m_state(std::make_shared<State>()) {
    m_state->apply = std::move(apply);
    m_state->intervalMs = intervalMs;
    m_state->clock.start();
}

MainThreadRelay::~MainThreadRelay() = default;

void MainThreadRelay::post(double value) {
    if (dispatch::isMainThread()) {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->latest = value;
            m_state->lastAppliedMs = m_state->clock.elapsed();
        }
        m_state->apply(value);
        return;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->latest = value;
        if (std::exchange(m_state->waiting, true))
            return;
    }
    dispatch::main([state = m_state] { State::handOver(state); });
}

} // namespace sv
