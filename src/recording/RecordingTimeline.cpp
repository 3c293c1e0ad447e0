#include "recording/RecordingTimeline.h"

#include "platform/Log.h"

namespace sv {

void RecordingTimeline::reset() {
    std::lock_guard lock(m_mutex);
    m_firstSample.reset();
    m_lastSample.reset();
    m_pauseStart.reset();
    m_totalPaused = 0;
    m_finalVideo = 0;
    m_recording = false;
    m_paused = false;
}

std::optional<RecordingTimeline::Placement> RecordingTimeline::place(qint64 presentationTime) {
    std::lock_guard lock(m_mutex);
    m_lastSample = presentationTime;
    if (m_recording && m_paused)
        return std::nullopt;
    Placement placement;
    if (!m_firstSample) {
        m_firstSample = presentationTime;
        m_recording = true;
        placement.startsSession = true;
        SV_LOG_INFO(QStringLiteral("Capture Engine: Session wasn't started, started session"));
    }
    const qint64 time = presentationTime - *m_firstSample - m_totalPaused;
    placement.time = time < 0 ? 0 : time;
    return placement;
}

std::optional<qint64> RecordingTimeline::position(qint64 presentationTime) const {
    std::lock_guard lock(m_mutex);
    if (!m_firstSample || m_paused)
        return std::nullopt;
    const qint64 time = presentationTime - *m_firstSample - m_totalPaused;
    return time < 0 ? 0 : time;
}

bool RecordingTimeline::pause() {
    std::lock_guard lock(m_mutex);
    if (!m_recording || m_paused)
        return false;
    m_paused = true;
    m_pauseStart = m_lastSample;
    SV_LOG_INFO(QStringLiteral("Screen Capture: Paused at %1").arg(m_pauseStart.value_or(0)));
    return true;
}

bool RecordingTimeline::resume() {
    std::lock_guard lock(m_mutex);
    if (!m_recording || !m_paused)
        return false;
    m_paused = false;
    if (m_pauseStart && m_lastSample) {
        const qint64 paused = *m_lastSample - *m_pauseStart;
        if (paused > 0) {
            m_totalPaused += paused;
            SV_LOG_INFO(QStringLiteral("Screen Capture: Resumed at %1, total paused: %2")
                            .arg(*m_lastSample)
                            .arg(m_totalPaused));
        }
    }
    m_pauseStart = 0;
    return true;
}

void RecordingTimeline::stop() {
    std::lock_guard lock(m_mutex);
    m_paused = false;
}

void RecordingTimeline::noteVideoWritten(qint64 time) {
    std::lock_guard lock(m_mutex);
    m_finalVideo = time;
}

bool RecordingTimeline::isRecording() const {
    std::lock_guard lock(m_mutex);
    return m_recording;
}

bool RecordingTimeline::isPaused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

qint64 RecordingTimeline::totalPausedDuration() const {
    std::lock_guard lock(m_mutex);
    return m_totalPaused;
}

qint64 RecordingTimeline::finalVideoDuration() const {
    std::lock_guard lock(m_mutex);
    return m_finalVideo;
}

std::optional<qint64> RecordingTimeline::firstSampleTime() const {
    std::lock_guard lock(m_mutex);
    return m_firstSample;
}

std::optional<qint64> RecordingTimeline::lastSampleTime() const {
    std::lock_guard lock(m_mutex);
    return m_lastSample;
}

} // namespace sv
