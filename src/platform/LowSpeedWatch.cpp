#include "platform/LowSpeedWatch.h"

#include <QByteArray>
#include <algorithm>

namespace sv {

namespace {

int windowOverride() {
    static const int seconds = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("SV_LOW_SPEED_SECONDS", &ok);
        return ok && value > 0 ? value : 0;
    }();
    return seconds;
}

} // namespace

LowSpeedWatch::LowSpeedWatch(int seconds, qint64 floorBytes)
    : m_seconds(seconds)
    , m_floor(floorBytes)
    // Samples a twentieth of the window apart: the window looked at is at most that much longer
    // than `seconds`, and only about twenty samples are ever kept.
    , m_step(std::chrono::milliseconds(std::max(1, seconds) * 1000 / 20)) {}

LowSpeedWatch LowSpeedWatch::forIdleLimit(int idleSeconds) {
    if (idleSeconds <= 0)
        return LowSpeedWatch(0, 0);
    const int seconds = windowOverride() > 0 ? windowOverride() : idleSeconds;
    return LowSpeedWatch(seconds, seconds);
}

void LowSpeedWatch::restart(qint64 moved, Clock::time_point now) {
    m_samples.clear();
    m_samples.push_back({now, moved});
}

bool LowSpeedWatch::tooSlow(qint64 moved, Clock::time_point now) {
    if (m_seconds <= 0 || m_samples.empty())
        return false;
    const Clock::time_point start = now - std::chrono::seconds(m_seconds);
    // The front is the last sample at or before the window's start; older ones are of no use.
    while (m_samples.size() > 1 && m_samples[1].at <= start)
        m_samples.pop_front();
    if (now - m_samples.back().at >= m_step)
        m_samples.push_back({now, moved});
    const Sample& first = m_samples.front();
    if (first.at > start)
        return false; // not a whole window watched yet
    return moved - first.moved < m_floor;
}

} // namespace sv
