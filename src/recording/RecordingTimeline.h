#pragma once

// The one timeline of a recording. Every sample (screen frame or system audio) is placed on it by
// its presentation time: the first sample starts the session at zero, and paused time is left
// out. A pause lasts from the last sample received before it to the last sample received during
// it, so a pause during which nothing arrived removes nothing. Times are microseconds on one
// clock. Thread-safe: the grab, encoder and audio threads place samples while the caller pauses
// and resumes.

#include <QtGlobal>
#include <mutex>
#include <optional>

namespace sv {

class RecordingTimeline {
public:
    struct Placement {
        qint64 time = 0;            // rebased: distance from the first sample, pauses removed
        bool startsSession = false; // this was the first sample of the recording
    };

    // Forgets every sample and pause (before a recording starts).
    void reset();
    // Places one sample; nothing when it is not to be written because the recording is paused.
    std::optional<Placement> place(qint64 presentationTime);
    // Where a sample of a stream that does not start the session (the microphone) belongs:
    // nothing before the session started or while paused. Unlike place(), it is not counted as a
    // sample.
    std::optional<qint64> position(qint64 presentationTime) const;
    // Both are ignored before the first sample, and when already paused (or not paused).
    bool pause();
    bool resume();
    // The recording stops: a pause still running is not counted.
    void stop();
    // A video frame was written at `time` (rebased).
    void noteVideoWritten(qint64 time);

    bool isRecording() const;
    bool isPaused() const;
    qint64 totalPausedDuration() const;
    qint64 finalVideoDuration() const;
    std::optional<qint64> firstSampleTime() const;
    std::optional<qint64> lastSampleTime() const;

private:
    mutable std::mutex m_mutex;
    std::optional<qint64> m_firstSample;
    std::optional<qint64> m_lastSample;
    std::optional<qint64> m_pauseStart;
    qint64 m_totalPaused = 0;
    qint64 m_finalVideo = 0;
    bool m_recording = false;
    bool m_paused = false;
};

} // namespace sv
