#pragma once

// What the delivery of a finished recording says: the conversion alerts of the MP4 and GIF
// roads and the ffmpeg check.

#include <QString>

namespace sv::recordingTexts {

inline const QString uploadMov = QStringLiteral("Upload .mov");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString close = QStringLiteral("Close");
inline const QString learnMore = QStringLiteral("Learn more...");

inline const QString mp4ConversionFailed =
    QStringLiteral("Skyvessel was unable to convert the screen recording to MP4");
inline const QString mp4FfmpegFailedText = QStringLiteral(
    "Please make sure you followed the steps in the User Guide, and you have removed the "
    "quarantine status from the FFmpeg binary.\n\nYou can alternatively upload the recording as "
    ".mov.");
inline const QString mp4EncoderFailedText = QStringLiteral(
    "An unexpected error occurred while converting the screen recording to MP4. If this error "
    "persists, you can enable FFmpeg-based video conversion in the preferences.\n\nYou can "
    "alternatively upload the recording as .mov.");

inline const QString gifConversionFailed =
    QStringLiteral("Skyvessel was unable to convert the screen recording to a GIF");
inline const QString gifPaletteFailedText =
    QStringLiteral("If this error persists, please disable high-quality GIF conversion in the "
                   "Screen Capture preferences.");
inline const QString gifFfmpegFailedText = mp4FfmpegFailedText;

inline const QString ffmpegQuarantined =
    QStringLiteral("FFmpeg is installed, but still quarantined.");
inline const QString ffmpegQuarantinedText = QStringLiteral(
    "In order to upload screen recordings as GIF file or to use faster video conversion, please "
    "remove the quarantine attribute from the FFmpeg binary (%1). Check out the User Guide to "
    "learn how to do so.");
inline const QString ffmpegNotInstalled =
    QStringLiteral("FFmpeg is required for GIF screen recordings and currently not installed. "
                   "Do you want to install it now?");
inline const QString ffmpegNotInstalledText =
    QStringLiteral("Skyvessel can download and install FFmpeg automatically. Alternatively, you "
                   "can manually install FFmpeg on your computer.");
inline const QString installAutomatically = QStringLiteral("Install automatically…");
inline const QString installManually = QStringLiteral("Install manually…");
inline const QString ffmpegManualInstall =
    QStringLiteral("To manually install FFmpeg with your distribution's packages, just type\n\n"
                   "sudo apt install ffmpeg\n\n in your Terminal.");
inline const QString ffmpegManualInstallText =
    QStringLiteral("If you are unfamiliar with your distribution's packages, either use the "
                   "automatic installation of FFmpeg or check out the User Guide.");

} // namespace sv::recordingTexts
