// Recording conversions and the ffmpeg program: convert-mp4, ffmpeg status, ffmpeg install.
#include "Command.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegInstaller.h"
#include "recording/FfmpegLocator.h"
#include "recording/VXConvertAsset.h"

#include <QEventLoop>
#include <QJsonObject>

namespace sv::tool {

namespace {

int convertMp4(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("convert-mp4 needs IN OUT"));
    qint64 quality = UserDefaults::standard().integerForKey(kInternalRecordingConversionQualityKey);
    if (args.has(QStringLiteral("quality")))
        quality = args.value(QStringLiteral("quality")).toLongLong();
    std::optional<ConversionRange> range;
    if (args.has(QStringLiteral("range"))) {
        const QStringList parts = args.value(QStringLiteral("range")).split(QLatin1Char(':'));
        bool okStart = false, okDuration = false;
        if (parts.size() == 2)
            range = ConversionRange{parts[0].toDouble(&okStart), parts[1].toDouble(&okDuration)};
        if (!okStart || !okDuration || range->start < 0 || range->duration <= 0)
            return fail(QStringLiteral("--range wants START:DURATION in seconds"));
    }
    const ConversionPreset preset = conversionPresetForQuality(quality);
    if (Status s = VXConvertAsset::convert(args.positional[0], args.positional[1], preset, range);
        !s)
        return fail(s.error().message);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("output"), args.positional[1]},
                              {QStringLiteral("preset"), conversionPresetName(preset)}});
    return 0;
}

int ffmpegStatus() {
    QString path;
    const FfmpegStatus status = FfmpegLocator::validateFFmpegStatus(&path);
    print(status == FfmpegMissing ? QString::number(status)
                                  : QStringLiteral("%1 %2").arg(status).arg(path));
    return 0;
}

// Downloads and installs ffmpeg the way the application does (settings or --source/--sha256),
// and reports how often the installation was announced.
int ffmpegInstall(const Args& args) {
    FfmpegDownloadSource source = FfmpegInstaller::sourceForThisMachine();
    if (args.has(QStringLiteral("source")))
        source.url = args.value(QStringLiteral("source"));
    if (args.has(QStringLiteral("sha256")))
        source.sha256 = args.value(QStringLiteral("sha256"));
    if (source.url.isEmpty())
        return fail(QStringLiteral("no download location: give --source URL --sha256 HEX or set %1")
                        .arg(ffmpegDownloadUrlKey(source.architecture)));
    int announced = 0;
    ScopedObserver observer(kFfmpegInstallationStatusUpdate,
                            [&announced](const Notification&) { ++announced; });
    Status result;
    QEventLoop loop;
    FfmpegInstaller::shared().downloadAndInstallFfmpegToAppSupportDirectory(source, [&](Status s) {
        result = s;
        loop.quit();
    });
    loop.exec();
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("installed"), result.ok()},
                              {QStringLiteral("path"), FfmpegLocator::installedPath()},
                              {QStringLiteral("notifications"), announced}});
    else if (result)
        print(FfmpegLocator::installedPath());
    if (!result)
        return fail(result.error().message);
    return 0;
}

int ffmpeg(const Args& args) {
    const QString what = args.positional.value(0);
    if (what == QLatin1String("status"))
        return ffmpegStatus();
    if (what == QLatin1String("install"))
        return ffmpegInstall(args);
    return fail(QStringLiteral("ffmpeg wants status or install"));
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("convert-mp4"),
                QStringLiteral("convert-mp4 IN OUT [--quality N] [--range START:DURATION]"), {},
                convertMp4);
SV_TOOL_COMMAND(QStringLiteral("ffmpeg"),
                QStringLiteral("ffmpeg status | install [--source URL --sha256 HEX]"), {}, ffmpeg);

} // namespace sv::tool
