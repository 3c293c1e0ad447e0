#include "recording/AudioTrackFill.h"

namespace sv {

AudioTrackFill::AudioTrackFill(int sampleRate, qint64 toleranceUs)
    : m_rate(sampleRate > 0 ? sampleRate : 1)
    , m_tolerance(toleranceUs * m_rate / 1000000) {}

qint64 AudioTrackFill::framesAt(qint64 timeUs) const {
    return timeUs <= 0 ? 0 : timeUs * m_rate / 1000000;
}

qint64 AudioTrackFill::silenceBefore(qint64 timeUs) const {
    const qint64 ahead = framesAt(timeUs) - m_written;
    if (!m_started)
        return ahead > 0 ? ahead : 0;
    return ahead > m_tolerance ? ahead : 0;
}

qint64 AudioTrackFill::silenceUntil(qint64 endUs) const {
    const qint64 missing = framesAt(endUs) - m_written;
    return missing > 0 ? missing : 0;
}

void AudioTrackFill::wrote(qint64 frames) {
    if (frames <= 0)
        return;
    m_written += frames;
    m_started = true;
}

} // namespace sv
