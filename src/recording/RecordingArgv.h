#pragma once

// The ffmpeg command lines of a finished recording, made in one place: the MP4 conversion (whole
// or cut to a range) and the two GIF passes. Each is an argument vector whose first element is
// the program; no shell ever sees it. Every run gets "-nostdin", so that no run waits on a
// prompt.

#include "recording/VXConvertAsset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

// The seconds of "-ss" and "-to", two decimals.
QString ffmpegSeconds(double seconds);

// ffmpeg IN → OUT as H.264 and AAC; with a range, from its start to its start plus duration.
QStringList recordingFfmpegArgv(const QString& ffmpeg, const QString& source, const QString& output,
                                std::optional<ConversionRange> range);

// The GIF of movie M: M without a final ".mov", plus ".gif" (never M itself).
QString gifPathForMovie(const QString& movie);
// The palette of the high-quality mode: M followed by "-palette.png".
QString gifPalettePathForMovie(const QString& movie);

// The palette pass (high-quality mode); it replaces an old palette of that name.
QStringList gifPaletteArgv(const QString& ffmpeg, const QString& movie);
// The conversion: with the palette at 30 frames per second, or the fast mode at 25.
QStringList gifConvertArgv(const QString& ffmpeg, const QString& movie, bool highQuality);

} // namespace sv
