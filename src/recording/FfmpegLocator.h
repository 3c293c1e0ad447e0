#pragma once

// Finds the ffmpeg program that GIF recordings and the faster MP4 conversion run. The candidates
// are visited in order and the first existing file decides: "ffmpeg" in the application folder
// (where an installation puts it), then the system locations. Linux sets no quarantine mark on
// downloaded files, so a found program is always ready.

#include <QString>
#include <QStringList>

namespace sv {

enum FfmpegStatus { FfmpegReady = 0, FfmpegQuarantined = 1, FfmpegMissing = 2 };

// The setting that replaces the system locations (a list of paths, or one string of paths
// separated by ":"); the application folder's copy is always looked at first.
inline const QString kFfmpegCandidatePathsKey = QStringLiteral("ffmpegCandidatePaths");

class FfmpegLocator {
public:
    // The application folder's "ffmpeg", then the setting's paths or the system locations.
    static QStringList candidatePaths();
    static QStringList systemCandidatePaths(); // "/usr/bin/ffmpeg", "/usr/local/bin/ffmpeg", …
    // The installed location: "<application folder>ffmpeg" (empty when the folder cannot be made).
    static QString installedPath();
    // The status and, for a found program, its path in `path`.
    static FfmpegStatus validateFFmpegStatus(QString* path);
    static bool isArm64();
};

} // namespace sv
