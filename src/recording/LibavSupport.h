#pragma once

// Small helpers shared by the recording code that speaks to libav.

#include "platform/Error.h"

#include <QString>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace sv::av {

inline const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Recording");

// Keeps libav's console messages to errors (once per process is enough).
void quietLogging();
QString errorText(int code);
// An Error in the recording domain: "<what>: <libav's reason>".
Error error(int code, const QString& what);

// An input file opened with its stream information read; closes itself.
class Input {
public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    Status open(const QString& path);
    AVFormatContext* context() const { return m_context; }
    // The first stream of the type, or -1.
    int firstStream(AVMediaType type) const;

private:
    AVFormatContext* m_context = nullptr;
};

struct AVCodecContextDeleter {
    void operator()(AVCodecContext* c) const;
};
using CodecContext = std::unique_ptr<AVCodecContext, AVCodecContextDeleter>;
// A decoder opened for one stream of an input, its packet time base set.
Result<CodecContext> openDecoder(AVFormatContext* input, int stream);

// What a movie holds, as libavformat reads it.
struct MovieInfo {
    int videoStreams = 0;
    int audioStreams = 0;
    double duration = 0; // seconds, the longest video stream
    int width = 0;
    int height = 0;
};
Result<MovieInfo> probeMovie(const QString& path);
// A movie is usable when it opens with a video stream of positive length.
bool isUsableMovie(const QString& path);

} // namespace sv::av
