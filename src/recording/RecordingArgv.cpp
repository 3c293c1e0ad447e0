#include "recording/RecordingArgv.h"

namespace sv {

QString ffmpegSeconds(double seconds) {
    return QString::asprintf("%.02f", seconds);
}

QStringList recordingFfmpegArgv(const QString& ffmpeg, const QString& source, const QString& output,
                                std::optional<ConversionRange> range) {
    QStringList argv{ffmpeg,
                     QStringLiteral("-nostdin"),
                     QStringLiteral("-i"),
                     source,
                     QStringLiteral("-c:v"),
                     QStringLiteral("libx264"),
                     QStringLiteral("-crf"),
                     QStringLiteral("24"),
                     QStringLiteral("-preset"),
                     QStringLiteral("faster"),
                     QStringLiteral("-c:a"),
                     QStringLiteral("aac"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-hide_banner"),
                     QStringLiteral("-threads"),
                     QStringLiteral("0")};
    if (range) {
        argv << QStringLiteral("-ss") << ffmpegSeconds(range->start) << QStringLiteral("-to")
             << ffmpegSeconds(range->start + range->duration);
    }
    argv << QStringLiteral("-y") << output;
    return argv;
}

QString gifPathForMovie(const QString& movie) {
    QString base = movie;
    if (base.endsWith(QLatin1String(".mov")))
        base.chop(4);
    return base + QStringLiteral(".gif");
}

QString gifPalettePathForMovie(const QString& movie) {
    return movie + QStringLiteral("-palette.png");
}

QStringList gifPaletteArgv(const QString& ffmpeg, const QString& movie) {
    return {ffmpeg,
            QStringLiteral("-nostdin"),
            QStringLiteral("-i"),
            movie,
            QStringLiteral("-vf"),
            QStringLiteral("scale=flags=lanczos,palettegen"),
            QStringLiteral("-y"),
            gifPalettePathForMovie(movie)};
}

QStringList gifConvertArgv(const QString& ffmpeg, const QString& movie, bool highQuality) {
    const QString gif = gifPathForMovie(movie);
    if (highQuality) {
        return {ffmpeg,
                QStringLiteral("-nostdin"),
                QStringLiteral("-i"),
                movie,
                QStringLiteral("-i"),
                gifPalettePathForMovie(movie),
                QStringLiteral("-filter_complex"),
                QStringLiteral("fps=30,scale=flags=lanczos[x],[x][1:v] paletteuse"),
                gif};
    }
    return {ffmpeg,
            QStringLiteral("-nostdin"),
            QStringLiteral("-i"),
            movie,
            QStringLiteral("-r"),
            QStringLiteral("25"),
            QStringLiteral("-filter_complex"),
            QStringLiteral("fps=25,scale=%1:flags=fast_bilinear").arg(QStringLiteral("-1:-1")),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-hide_banner"),
            QStringLiteral("-threads"),
            QStringLiteral("0"),
            QStringLiteral("-y"),
            gif};
}

} // namespace sv
