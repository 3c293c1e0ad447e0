#pragma once

// What writes a raw movie for MovieWriter (see there): libav's encoders and muxer, in the movie
// module.

#include "recording/MovieWriter.h"

namespace sv {

class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    virtual Status open(const MovieWriter::Settings& settings) = 0;
    virtual Result<std::optional<qint64>> writeVideo(const GrabbedFrame& frame, qint64 time) = 0;
    virtual Status writeAudio(const QByteArray& samples, qint64 time) = 0;
    virtual Status finish() = 0;
    virtual bool isWriting() const = 0;
    virtual qint64 framesWritten() const = 0;
    virtual qint64 videoEndTime() const = 0;
};

} // namespace sv
