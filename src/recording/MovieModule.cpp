// The recording's movie steps, done by the movie module (loaded with the first of them).
#include "recording/MovieModule.h"

#include "platform/Modules.h"

namespace sv {

namespace {

const MovieModule* movie() {
    return modules::load<MovieModule>("movie");
}

Error notInstalled() {
    return makeError(av::kDomain, -1, QStringLiteral("The movie module is not installed."));
}

} // namespace

Status mixAudio(const QList<AudioMixInput>& inputs, const QString& outputPath) {
    const auto* m = movie();
    return m ? m->mixAudio(inputs, outputPath) : notInstalled();
}

Status remuxMovie(const QList<StreamSource>& sources, const QString& outputPath,
                  qint64 durationUs) {
    const auto* m = movie();
    return m ? m->remuxMovie(sources, outputPath, durationUs) : notInstalled();
}

Result<av::MovieInfo> av::probeMovie(const QString& path) {
    const auto* m = movie();
    if (!m)
        return notInstalled();
    return m->probeMovie(path);
}

bool av::isUsableMovie(const QString& path) {
    const auto* m = movie();
    return m && m->isUsableMovie(path);
}

Status VXConvertAsset::convert(const QString& source, const QString& destination,
                               ConversionPreset preset, std::optional<ConversionRange> range) {
    const auto* m = movie();
    return m ? m->convertMovie(source, destination, preset, range) : notInstalled();
}

} // namespace sv
