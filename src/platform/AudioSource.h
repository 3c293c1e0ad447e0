#pragma once

// Records interleaved signed 16-bit little-endian audio from a sound server source. The
// PulseAudio one (also PipeWire's PulseAudio server) names a source, or "@DEFAULT_MONITOR@"
// for what the default output plays.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace sv {

inline const QString kDefaultMonitorSource = QStringLiteral("@DEFAULT_MONITOR@");

struct AudioChunk {
    QByteArray samples;
    qint64 time = 0; // captureClockNow() of the chunk's first sample
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // An empty source names the default input.
    virtual Status open(const QString& source, int sampleRate, int channels) = 0;
    // Blocks until `frames` frames arrived.
    virtual Result<AudioChunk> read(int frames) = 0;
    // Forgets what was recorded but not read yet.
    virtual void flush() = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
};

std::unique_ptr<AudioSource> makePulseAudioSource();

} // namespace sv
