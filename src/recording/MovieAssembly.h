#pragma once

// The steps that turn the raw files of a recording into the finished movie: mixing audio into
// one AAC track and copying streams from several files into one QuickTime movie.

#include "platform/Error.h"

#include <QList>
#include <QString>

extern "C" {
#include <libavutil/avutil.h>
}

namespace sv {

struct AudioMixInput {
    QString path; // the first audio stream of this file
    double volume = 1.0;
};

// Mixes the inputs (summed, not averaged) into AAC, 44.1 kHz stereo, in an M4A file.
Status mixAudio(const QList<AudioMixInput>& inputs, const QString& outputPath);

struct StreamSource {
    QString path; // the first stream of `type` in this file
    AVMediaType type = AVMEDIA_TYPE_VIDEO;
};

// Copies the streams without re-encoding into a QuickTime movie; audio packets from
// `durationUs` on are left out (0: all).
Status remuxMovie(const QList<StreamSource>& sources, const QString& outputPath, qint64 durationUs);

} // namespace sv
