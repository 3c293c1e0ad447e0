#pragma once

// The table of the movie module (libsv_movie.so, on libav): what turns a recording's frames and
// sound into movies, and movies into other movies. Loaded with the first of them.

#include "recording/LibavSupport.h"
#include "recording/MovieAssembly.h"
#include "recording/MovieEncoder.h"
#include "recording/VXConvertAsset.h"

namespace sv {

struct MovieModule {
    std::unique_ptr<MovieEncoder> (*movieEncoder)();
    Status (*mixAudio)(const QList<AudioMixInput>& inputs, const QString& outputPath);
    Status (*remuxMovie)(const QList<StreamSource>& sources, const QString& outputPath,
                         qint64 durationUs);
    Result<av::MovieInfo> (*probeMovie)(const QString& path);
    bool (*isUsableMovie)(const QString& path);
    // VXConvertAsset::convert
    Status (*convertMovie)(const QString& source, const QString& destination,
                           ConversionPreset preset, std::optional<ConversionRange> range);
};

// In the module: its own writer and converter.
std::unique_ptr<MovieEncoder> makeLibavMovieEncoder();
Status convertMovie(const QString& source, const QString& destination, ConversionPreset preset,
                    std::optional<ConversionRange> range);

} // namespace sv
