#pragma once

// Writes the raw movie of a recording: H.264 video (4:2:0, BT.709 tags) from grabbed frames and,
// when asked, 16-bit PCM system audio, into a QuickTime movie. The header is written by open(),
// the index by finish(). writeVideo() and writeAudio() may run on two threads at once.

#include "platform/Error.h"
#include "platform/ScreenGrabber.h"
#include "recording/Pixelation.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

// The x264 preset that keeps up with a picture of this size at this rate on two cores.
QString encoderPresetFor(qint64 width, qint64 height, int framesPerSecond);

// Frames go into the slots of a steady grid at the frame rate, each into the slot nearest to its
// time (microseconds), the first one into slot 0; the slot for a frame at `time` after one in
// `lastSlot` (-1 before the first), or nothing when the frame is left out.
std::optional<qint64> frameSlot(qint64 time, int framesPerSecond, qint64 lastSlot);

class MovieWriter {
public:
    struct Settings {
        QString path;
        int width = 0; // even
        int height = 0;
        int framesPerSecond = 24;
        QString preset; // empty: encoderPresetFor()
        bool audio = false;
        int audioRate = 44100;
        int audioChannels = 2;
        // Rectangles averaged into blocks in every frame after scaling; none when null.
        std::shared_ptr<const PixelationRegions> pixelation;
    };

    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    Status open(const Settings& settings);
    // A frame at `time` microseconds on the recording's timeline, scaled to the movie's size;
    // the time it was written at (its slot, see frameSlot), or nothing when it was left out.
    Result<std::optional<qint64>> writeVideo(const GrabbedFrame& frame, qint64 time);
    // Interleaved samples whose first one belongs at `time` microseconds.
    Status writeAudio(const QByteArray& samples, qint64 time);
    // Drains the encoder, pads the system audio with silence to the end of the picture and
    // writes the index; the file is complete afterwards.
    Status finish();
    bool isWriting() const;
    qint64 framesWritten() const;
    // Where the last frame written ends, in microseconds on the recording's timeline.
    qint64 videoEndTime() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
