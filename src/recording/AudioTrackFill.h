#pragma once

// Keeps one audio track of a recording continuous on the recording's timeline. Chunks follow each
// other sample by sample; silence stands for what the sound server never delivered: the time
// before the first chunk, a chunk stamped well after the end of what was written (audio lost
// while the machine was busy), and the end of the recording after the last chunk. So the track
// covers the recording whatever the load, and stays in step with the picture.

#include <QtGlobal>

namespace sv {

class AudioTrackFill {
public:
    // `toleranceUs`: how far a stamp may run ahead of the samples written before the difference
    // counts as lost audio rather than clock jitter.
    explicit AudioTrackFill(int sampleRate, qint64 toleranceUs = 200000);

    // Frames of silence to write before a chunk whose first sample belongs at `timeUs`.
    qint64 silenceBefore(qint64 timeUs) const;
    // Frames of silence that carry the track to `endUs`.
    qint64 silenceUntil(qint64 endUs) const;
    void wrote(qint64 frames);
    qint64 framesWritten() const { return m_written; }
    bool started() const { return m_started; }
    int sampleRate() const { return m_rate; }

private:
    qint64 framesAt(qint64 timeUs) const;

    int m_rate;
    qint64 m_tolerance;
    qint64 m_written = 0;
    bool m_started = false;
};

} // namespace sv
