// Screen recording verbs: record the screen headless and list what can be recorded.
#include "Command.h"
#include "recording/Pixelation.h"
#include "recording/VXScreenRecorder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace sv::tool {

namespace {

struct StopResult {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    std::optional<Error> error;
    QString url;
    double duration = 0;
};

std::optional<QRect> parseArea(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

// "X,Y,W,H:TIER" (pixels of the screen, tier 0 Low, 1 Med, 2 High).
std::optional<std::pair<QRect, PixelationTier>> parsePixelation(const QString& text) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const auto rect = parseArea(text.left(colon));
    bool ok = false;
    const int tier = text.mid(colon + 1).toInt(&ok);
    if (!rect || rect->isEmpty() || !ok || tier < 0 || tier > 2)
        return std::nullopt;
    return std::pair{*rect, PixelationTier(tier)};
}

int record(const Args& args) {
    const QString out = args.value(QStringLiteral("out"));
    if (out.isEmpty())
        return fail(QStringLiteral("record needs --out BASE"));
    bool ok = false;
    const double seconds = args.value(QStringLiteral("seconds")).toDouble(&ok);
    if (!ok || seconds <= 0)
        return fail(QStringLiteral("record needs --seconds N (a positive number)"));
    std::optional<double> pauseAt, resumeAt;
    if (args.has(QStringLiteral("pause-at")))
        pauseAt = args.value(QStringLiteral("pause-at")).toDouble();
    if (args.has(QStringLiteral("resume-at")))
        resumeAt = args.value(QStringLiteral("resume-at")).toDouble();

    VXScreenRecorder recorder;
    recorder.url = out;
    recorder.isHighFPS = args.value(QStringLiteral("fps")) == QLatin1String("60");
    recorder.isCursorCaptureEnabled = args.flag(QStringLiteral("cursor"));
    recorder.isAudioCaptureEnabled = args.flag(QStringLiteral("system-audio"));
    if (args.has(QStringLiteral("mic"))) {
        recorder.isMicCaptureEnabled = true;
        recorder.microphoneUniqueId = args.value(QStringLiteral("mic"));
    }
    if (args.has(QStringLiteral("scale")))
        recorder.scaleFactor = args.value(QStringLiteral("scale")).toDouble();
    if (Status s = recorder.refreshAvailableContent(); !s)
        return fail(s.error().message);
    if (args.has(QStringLiteral("display"))) {
        const int index = args.value(QStringLiteral("display")).toInt();
        if (index < 0 || index >= recorder.availableDisplays().size())
            return fail(QStringLiteral("no display %1 (there are %2)")
                            .arg(index)
                            .arg(recorder.availableDisplays().size()));
        recorder.setDisplay(recorder.availableDisplays().at(index));
    }
    if (args.has(QStringLiteral("window")))
        recorder.selectedWindow = args.value(QStringLiteral("window")).toUInt(nullptr, 0);
    if (args.has(QStringLiteral("area"))) {
        const auto area = parseArea(args.value(QStringLiteral("area")));
        if (!area || area->width() <= 0 || area->height() <= 0)
            return fail(QStringLiteral("--area wants X,Y,W,H in pixels"));
        const RecordingDisplay display = recorder.display().value_or(RecordingDisplay{});
        const double scale = recorder.scaleFactor > 0 ? recorder.scaleFactor : 1.0;
        const QSizeF points(display.frame.width() / scale, display.frame.height() / scale);
        // The recorder takes points with the origin at the bottom left.
        recorder.cropRect =
            QRectF(area->x() / scale, points.height() - (area->y() + area->height()) / scale,
                   area->width() / scale, area->height() / scale);
        recorder.cropScreenSize = points;
    }

    std::vector<std::pair<QRect, PixelationTier>> pixelations;
    for (const QString& text : args.all(QStringLiteral("pixelate"))) {
        const auto p = parsePixelation(text);
        if (!p)
            return fail(QStringLiteral("--pixelate wants X,Y,W,H:TIER (pixels, tier 0, 1 or 2)"));
        pixelations.push_back(*p);
    }

    // The rectangles are in the engine before its first frame, as the application's windows'.
    if (!pixelations.empty())
        recorder.prepareEngine =
            [&pixelations](const std::shared_ptr<VXScreenCaptureEngine>& engine,
                           const RecordingPlan& plan, double scale) -> Status {
            scale = scale > 0 ? scale : 1.0;
            const double movieScale =
                plan.grabRect.width() > 0 ? double(plan.outputWidth) / plan.grabRect.width() : 1.0;
            std::vector<PixelationRegion> regions;
            for (const auto& [rect, tier] : pixelations)
                regions.push_back(
                    {screenToMovie(rect, plan.grabRect, int(plan.outputWidth),
                                   int(plan.outputHeight)),
                     std::max(1, qRound(pixelationBlockPoints(tier) * scale * movieScale))});
            engine->pixelation().set(std::move(regions));
            return {};
        };
    std::optional<Error> startError;
    bool started = false;
    recorder.start(
        [&](bool success, std::optional<Error> error) {
            started = success;
            startError = error;
        },
        false);
    if (!started)
        return fail(startError ? startError->message
                               : QStringLiteral("the recording did not start"));
    std::atomic<bool> failed{false};
    recorder.captureEngine()->setFailureHandler([&failed](const Error&) { failed = true; });

    QElapsedTimer clock;
    clock.start();
    bool paused = false, resumed = false;
    while (clock.elapsed() < seconds * 1000 && !failed) {
        const double now = clock.elapsed() / 1000.0;
        if (pauseAt && !paused && now >= *pauseAt) {
            recorder.pause();
            paused = true;
        }
        if (resumeAt && paused && !resumed && now >= *resumeAt) {
            recorder.resume();
            resumed = true;
        }
        QThread::msleep(5);
    }
    const auto stats = recorder.captureEngine()->stats();
    StopResult result;
    recorder.stop(
        [&result](bool success, std::optional<Error> error, QString url, double duration) {
            std::lock_guard lock(result.mutex);
            result.finished = true;
            result.success = success;
            result.error = error;
            result.url = url;
            result.duration = duration;
            result.done.notify_all();
        },
        args.flag(QStringLiteral("abort")));
    {
        std::unique_lock lock(result.mutex);
        result.done.wait(lock, [&] { return result.finished; });
    }
    const auto after = recorder.captureEngine()->stats();
    if (args.json) {
        QJsonObject o{
            {QStringLiteral("url"), result.url},
            {QStringLiteral("duration"), result.duration},
            {QStringLiteral("width"), recorder.plan().outputWidth},
            {QStringLiteral("height"), recorder.plan().outputHeight},
            {QStringLiteral("framesGrabbed"), after.framesGrabbed},
            {QStringLiteral("framesWritten"), after.framesWritten},
            {QStringLiteral("framesDropped"), after.framesDropped},
            {QStringLiteral("framesDroppedAfterFirstSecond"), after.framesDroppedAfterFirstSecond},
            {QStringLiteral("microphone"), recorder.captureEngine()->recordMic()},
            {QStringLiteral("systemAudio"), recorder.captureEngine()->recordAudio()}};
        if (result.error)
            o.insert(QStringLiteral("error"), result.error->message);
        printJson(o);
    } else if (!result.url.isEmpty()) {
        print(QStringLiteral("%1 %2").arg(result.url).arg(result.duration, 0, 'f', 3));
    }
    Q_UNUSED(stats);
    if (result.error)
        return fail(result.error->message);
    return 0;
}

int recordingSources(const Args& args) {
    auto content = VXScreenRecorder::x11Content();
    if (!content)
        return fail(content.error().message);
    QJsonArray displays, windows;
    const auto rect = [](const QRect& r) {
        return QJsonArray{r.x(), r.y(), r.width(), r.height()};
    };
    for (const RecordingDisplay& d : content->displays)
        displays.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(d.id)},
                                    {QStringLiteral("name"), d.name},
                                    {QStringLiteral("frame"), rect(d.frame)}});
    for (const RecordingWindow& w : content->windows)
        windows.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(w.id)},
                                   {QStringLiteral("title"), w.title},
                                   {QStringLiteral("application"), w.application},
                                   {QStringLiteral("pid"), w.pid},
                                   {QStringLiteral("frame"), rect(w.frame)}});
    printJson(QJsonObject{{QStringLiteral("displays"), displays},
                          {QStringLiteral("windows"), windows},
                          {QStringLiteral("composited"), content->windowContentsAvailable}});
    Q_UNUSED(args);
    return 0;
}

int pixelate(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("pixelate IN.png OUT.png --rect X,Y,W,H --tier N"));
    const auto rect = parseArea(args.value(QStringLiteral("rect")));
    bool ok = false;
    const int tier = args.value(QStringLiteral("tier")).toInt(&ok);
    if (!rect || rect->isEmpty())
        return fail(QStringLiteral("--rect wants X,Y,W,H in pixels"));
    if (!ok || tier < 0 || tier > 2)
        return fail(QStringLiteral("--tier wants 0 (Low), 1 (Med) or 2 (High)"));
    QImage image(args.positional.at(0));
    if (image.isNull())
        return fail(QStringLiteral("%1 is no picture").arg(args.positional.at(0)));
    image = image.convertToFormat(QImage::Format_RGB32);
    pixelatePlane(image.bits(), image.bytesPerLine(), image.width(), image.height(), 4, *rect,
                  pixelationBlockPoints(PixelationTier(tier)));
    if (!image.save(args.positional.at(1)))
        return fail(QStringLiteral("%1 cannot be written").arg(args.positional.at(1)));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("pixelate"),
                QStringLiteral("pixelate IN.png OUT.png --rect X,Y,W,H --tier 0|1|2   # blocks "
                               "of 10, 20 or 35 pixels averaged inside the rectangle"),
                {}, pixelate);
SV_TOOL_COMMAND(
    QStringLiteral("record"),
    QStringLiteral("record --seconds N [--display N | --window ID | --area X,Y,W,H] "
                   "[--fps 24|60] [--cursor] [--system-audio] [--mic SOURCE] "
                   "[--pause-at S --resume-at S] [--pixelate X,Y,W,H:TIER ...] [--abort] "
                   "--out BASE [--json]"),
    {QStringLiteral("cursor"), QStringLiteral("system-audio"), QStringLiteral("abort")}, record);
SV_TOOL_COMMAND(
    QStringLiteral("recording-sources"),
    QStringLiteral("recording-sources --json   # displays and windows that can be recorded"), {},
    recordingSources);

} // namespace sv::tool
