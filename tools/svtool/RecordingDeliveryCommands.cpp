// Delivery of finished recordings, headless: recording-argv prints the ffmpeg vectors one
// element a line, recording-deliver runs the MP4 post-processing and hand-off, recording-gif
// the GIF road; both wait until the upload they started has ended (video-editor size prints
// the trim editor's window size). Floating captures are
// recorded (no window is shown) and the trim editor is named on stdout.
#include "Command.h"
#include "HeadlessRecordingRun.h"
#include "ToolAlerts.h"
#include "app/AppStartup.h"
#include "capture/FloatingCaptures.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "recording/FfmpegLocator.h"
#include "recording/GifConversion.h"
#include "recording/RecordingArgv.h"
#include "recording/RecordingDelivery.h"
#include "recording/RecordingIndicators.h"
#include "recording/VideoEditorViewModel.h"
#include "store/ActivityLog.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCoordinator.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>

namespace sv::tool {
namespace {

std::optional<ConversionRange> parseTrim(const Args& args, bool* ok) {
    *ok = true;
    if (!args.has(QStringLiteral("trim")))
        return std::nullopt;
    const QStringList parts = args.value(QStringLiteral("trim")).split(QLatin1Char(':'));
    bool okStart = false, okDuration = false;
    ConversionRange range;
    if (parts.size() == 2) {
        range.start = parts[0].toDouble(&okStart);
        range.duration = parts[1].toDouble(&okDuration);
    }
    if (!okStart || !okDuration || range.start < 0 || range.duration <= 0) {
        *ok = false;
        return std::nullopt;
    }
    return range;
}

int recordingArgv(const Args& args) {
    const QString usage =
        QStringLiteral("usage: recording-argv mp4 IN OUT [--trim START:DURATION] | gif IN [--hq]");
    const QString what = args.positional.value(0);
    QString ffmpeg;
    FfmpegLocator::validateFFmpegStatus(&ffmpeg);
    if (ffmpeg.isEmpty())
        ffmpeg = QStringLiteral("ffmpeg");
    QStringList lines;
    if (what == QLatin1String("mp4") && args.positional.size() == 3) {
        bool ok = false;
        const auto range = parseTrim(args, &ok);
        if (!ok)
            return fail(QStringLiteral("--trim wants START:DURATION in seconds"));
        lines = recordingFfmpegArgv(ffmpeg, args.positional[1], args.positional[2], range);
    } else if (what == QLatin1String("gif") && args.positional.size() == 2) {
        const bool hq = args.flag(QStringLiteral("hq"));
        if (hq)
            lines = gifPaletteArgv(ffmpeg, args.positional[1]) << QString();
        lines += gifConvertArgv(ffmpeg, args.positional[1], hq);
    } else {
        return fail(usage);
    }
    for (const QString& line : std::as_const(lines))
        print(line);
    return 0;
}

int recordingDeliver(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: recording-deliver FILE [--trim START:DURATION] "
                                   "[--ignore-floating] [--users-own]"));
    bool ok = false;
    const auto range = parseTrim(args, &ok);
    if (!ok)
        return fail(QStringLiteral("--trim wants START:DURATION in seconds"));
    const QString file = QFileInfo(args.positional[0]).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("%1 is not a file").arg(file));
    if (!openSecureStore())
        return 1;
    HeadlessRun run;
    bool ended = false;
    RecordingDestinations destinations;
    destinations.floatingCapture = [&run](const QString& path, FloatingCaptureType type, bool,
                                          const QString& filename, const QString& screen) {
        run.openFloating(path, type, filename, screen);
    };
    destinations.openVideoEditor = [](const QString& path, bool, bool) {
        print(QStringLiteral("video editor: %1").arg(path));
    };
    destinations.startUpload = [&run](const std::shared_ptr<VXSSHUpload>& upload,
                                      const QString& path) { run.startUpload(upload, path); };
    RecordingDelivery delivery(run.indicators, destinations);
    delivery.uploadWithTrim(
        range, file, false, args.flag(QStringLiteral("ignore-floating")), QString(),
        [&ended](RecordingDelivery::Outcome, const QString&) { ended = true; },
        args.flag(QStringLiteral("users-own")) ? RecordingDelivery::Source::UsersOwn
                                               : RecordingDelivery::Source::Temporary);
    return run.wait(ended);
}

int recordingGif(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: recording-gif FILE [--hq]"));
    const QString file = QFileInfo(args.positional[0]).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("%1 is not a file").arg(file));
    if (!openSecureStore())
        return 1;
    HeadlessRun run;
    FfmpegGate gate({});
    if (!gate.validateFfmpegStatic(false)) {
        // The alerts are answered on later turns of the event loop.
        QTimer::singleShot(0, [] {});
        while (AlertService::shared()->pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        return fail(QStringLiteral("ffmpeg is not available; nothing was converted"));
    }
    bool ended = false;
    GifConversion::Hooks hooks;
    hooks.floatingCapture = [&run](const QString& path, int type, const QString& filename,
                                   const QString& screen) {
        run.openFloating(path, FloatingCaptureType(type), filename, screen);
    };
    hooks.startUpload = [&run](const std::shared_ptr<VXSSHUpload>& upload, const QString& path) {
        run.startUpload(upload, path);
    };
    hooks.done = [&ended](GifConversion::Outcome, const QString&) {
        ended = true;
    };
    GifConversion conversion(run.indicators, hooks);
    if (args.flag(QStringLiteral("hq")))
        conversion.setHighQuality(true);
    run.indicators.setConvertingStatusItemGif();
    conversion.start(VXSSHUpload::create(), file, gate.ffmpegPath(), QString());
    return run.wait(ended);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("recording-argv"),
                QStringLiteral("recording-argv mp4 IN OUT [--trim START:DURATION] | gif IN [--hq]"),
                {QStringLiteral("hq")}, recordingArgv);
SV_TOOL_COMMAND(
    QStringLiteral("recording-deliver"),
    QStringLiteral(
        "recording-deliver FILE [--trim START:DURATION] [--ignore-floating] [--users-own]"),
    {QStringLiteral("ignore-floating"), QStringLiteral("users-own")}, recordingDeliver);
SV_TOOL_COMMAND(QStringLiteral("recording-gif"), QStringLiteral("recording-gif FILE [--hq]"),
                {QStringLiteral("hq")}, recordingGif);

} // namespace sv::tool

namespace sv::tool {
namespace {

std::optional<QSize> parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() != 2)
        return std::nullopt;
    const QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.width() < 0 || size.height() < 0)
        return std::nullopt;
    return size;
}

// The trim editor's window size for a movie on a screen: "WxH" in points.
int videoEditor(const Args& args) {
    const QString usage =
        QStringLiteral("usage: video-editor size --movie WxH --visible WxH [--scale S]");
    if (args.positional.value(0) != QLatin1String("size"))
        return fail(usage);
    const auto movie = parseSize(args.value(QStringLiteral("movie")));
    const auto visible = parseSize(args.value(QStringLiteral("visible")));
    bool ok = true;
    const double scale =
        args.has(QStringLiteral("scale")) ? args.value(QStringLiteral("scale")).toDouble(&ok) : 1.0;
    if (!movie || !visible || !ok || scale <= 0)
        return fail(usage);
    const QSize size = VideoEditorViewModel::windowSize(*movie, *visible, scale);
    print(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("video-editor"),
                QStringLiteral("video-editor size --movie WxH --visible WxH [--scale S]"), {},
                videoEditor);

} // namespace sv::tool
