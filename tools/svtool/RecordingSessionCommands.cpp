// The recording controller headless: record-session drives one session as the control window
// would (choose, start, pause, resume, restart, cancel, stop) with the real engine and delivery,
// and prints the clock texts, the pause/restart gate and what became of the files;
// recording-placement prints where the control window goes beside an area; dnd switches the
// desktop's Do Not Disturb.
#include "Command.h"
#include "HeadlessRecordingRun.h"
#include "platform/DesktopSession.h"
#include "platform/DoNotDisturb.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegLocator.h"
#include "recording/GifConversion.h"
#include "recording/RecordingControlRules.h"
#include "recording/RecordingDelivery.h"
#include "recording/VXScreenCapture.h"
#include "recording/VXScreenRecorder.h"
#include "store/services/AppLogging.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

std::optional<QRect> parseRect(const QString& text) {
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

std::optional<QSize> parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() != 2)
        return std::nullopt;
    const QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<double> seconds(const Args& args, const QString& name) {
    if (!args.has(name))
        return std::nullopt;
    bool ok = false;
    const double s = args.value(name).toDouble(&ok);
    if (!ok || s < 0)
        return -1.0;
    return s;
}

QList<RecordingScreen> x11Screens() {
    QList<RecordingScreen> screens;
    // On Wayland the desktop's screen-cast chooser picks the screen when the recording starts.
    if (DesktopSession::isWayland()) {
        const QRect whole(0, 0, 1280, 720);
        screens.append({QStringLiteral("Screen cast"), whole, whole, 0, 1.0});
        return screens;
    }
    auto content = VXScreenRecorder::x11Content();
    if (!content)
        return screens;
    for (const RecordingDisplay& d : content->displays)
        screens.append({d.name, d.frame, d.frame, d.id, d.scale});
    return screens;
}

int recordSession(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: record-session (--area X,Y,W,H | --display N | --window ID) --seconds S "
        "[--pause-at S --resume-at S] [--restart-at S] [--cancel-at S] [--gif] [--json]");
    const auto total = seconds(args, QStringLiteral("seconds"));
    if (!total || *total <= 0)
        return fail(usage);
    const auto pauseAt = seconds(args, QStringLiteral("pause-at"));
    const auto resumeAt = seconds(args, QStringLiteral("resume-at"));
    const auto restartAt = seconds(args, QStringLiteral("restart-at"));
    const auto cancelAt = seconds(args, QStringLiteral("cancel-at"));
    for (const auto& t : {pauseAt, resumeAt, restartAt, cancelAt})
        if (t && *t < 0)
            return fail(QStringLiteral("times are seconds from the start"));
    const int choices = int(args.has(QStringLiteral("area"))) +
                        int(args.has(QStringLiteral("display"))) +
                        int(args.has(QStringLiteral("window")));
    if (choices != 1)
        return fail(usage);
    const QList<RecordingScreen> screens = x11Screens();
    if (screens.isEmpty())
        return fail(QStringLiteral("no X display to record (DISPLAY=%1)")
                        .arg(qEnvironmentVariable("DISPLAY")));
    if (!openSecureStore())
        return 1;

    HeadlessRun run;
    run.quiet = args.json;
    bool ended = false;
    const auto finish = [&ended] { ended = true; };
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
    std::unique_ptr<GifConversion> gif;
    QString deliveredFile;

    VXScreenCapture::Services services;
    services.screens = [screens] { return screens; };
    services.indicators = &run.indicators;
    services.uploadWithTrim = [&](const QString& movie, bool compression, const QString& screen) {
        delivery.uploadWithTrim(std::nullopt, movie, compression, false, screen,
                                [&](RecordingDelivery::Outcome, const QString& file) {
                                    deliveredFile = file;
                                    finish();
                                });
    };
    services.convertToGif = [&](const QString& movie, const QString& ffmpeg,
                                const QString& screen) {
        GifConversion::Hooks hooks;
        hooks.floatingCapture = [&run](const QString& path, int type, const QString& filename,
                                       const QString& screen) {
            run.openFloating(path, FloatingCaptureType(type), filename, screen);
        };
        hooks.startUpload = [&run](const std::shared_ptr<VXSSHUpload>& upload,
                                   const QString& path) { run.startUpload(upload, path); };
        hooks.done = [&](GifConversion::Outcome, const QString& file) {
            deliveredFile = file;
            finish();
        };
        gif = std::make_unique<GifConversion>(run.indicators, hooks);
        gif->start(VXSSHUpload::create(), movie, ffmpeg, screen);
    };
    services.ffmpegPath = [] {
        QString path;
        FfmpegLocator::validateFFmpegStatus(&path);
        return path;
    };
    services.track = [](const QString& event, const QMap<QString, QString>& properties) {
        AppLogging::shared().track(event, properties);
    };
    VXScreenCapture controller(services);

    QElapsedTimer clock;
    QJsonArray clocks, samples, saving, discarded;
    QStringList lines;
    const auto at = [&clock] { return clock.isValid() ? clock.elapsed() / 1000.0 : 0.0; };
    const auto sample = [&] {
        samples.append(QJsonObject{{QStringLiteral("t"), at()},
                                   {QStringLiteral("status"), controller.statusTitle()},
                                   {QStringLiteral("pause"), controller.pauseEnabled()},
                                   {QStringLiteral("restart"), controller.restartEnabled()}});
    };
    QObject::connect(&controller, &VXScreenCapture::clockPosted, [&](const QString& text) {
        clocks.append(text);
        lines << QStringLiteral("%1 clock \"%2\"").arg(at(), 0, 'f', 2).arg(text);
    });
    QString lastStatus;
    QObject::connect(&controller, &VXScreenCapture::clockChanged, [&] {
        sample();
        if (controller.statusTitle() != lastStatus &&
            controller.state() == VXScreenCapture::State::Paused) {
            lines << QStringLiteral("%1 status \"%2\"")
                         .arg(at(), 0, 'f', 2)
                         .arg(controller.statusTitle());
        }
        lastStatus = controller.statusTitle();
    });
    QObject::connect(&controller, &VXScreenCapture::gateChanged, [&](bool pause, bool restart) {
        lines << QStringLiteral("%1 pause %2 restart %3")
                     .arg(at(), 0, 'f', 2)
                     .arg(pause ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                     .arg(restart ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        sample();
    });
    bool restartPending = false;
    double recordingAt = -1; // when the engine first recorded, on the session's clock
    VXScreenCapture::State last = controller.state();
    QObject::connect(&controller, &VXScreenCapture::stateChanged, [&] {
        const VXScreenCapture::State now = controller.state();
        if (now == last)
            return;
        last = now;
        lines << QStringLiteral("%1 state %2")
                     .arg(at(), 0, 'f', 2)
                     .arg(VXScreenCapture::stateName(now));
        if (now == VXScreenCapture::State::Recording && recordingAt < 0)
            recordingAt = at();
        if (now == VXScreenCapture::State::Restarting)
            restartPending = true;
        if (now == VXScreenCapture::State::Starting) {
            restartPending = false;
            saving.append(controller.recordingUrl() + QStringLiteral(".mov"));
            lines << QStringLiteral("Saving to: %1.mov").arg(controller.recordingUrl());
        }
    });
    // A restart discards its first file and starts again; any other discard ends the session.
    QObject::connect(&controller, &VXScreenCapture::discarded, [&](const QString& file) {
        discarded.append(file);
        if (!restartPending)
            finish();
    });
    QObject::connect(&controller, &VXScreenCapture::startFailed, [&](const QString& message) {
        lines << QStringLiteral("start failed: %1").arg(message);
        finish();
    });

    // Prepared as the window would; a first run's stop help is answered with Continue.
    controller.initCapture();
    if (controller.state() == VXScreenCapture::State::FirstRun)
        controller.initCapture();
    if (args.flag(QStringLiteral("gif")))
        controller.setConvertToGIF(true);
    if (args.has(QStringLiteral("area"))) {
        const auto area = parseRect(args.value(QStringLiteral("area")));
        if (!area || area->width() <= 0 || area->height() <= 0)
            return fail(QStringLiteral("--area wants X,Y,W,H"));
        int screen = 0;
        for (int i = 0; i < screens.size(); ++i)
            if (screens[i].geometry.contains(area->topLeft()))
                screen = i;
        controller.chooseArea(screen,
                              QRectF(area->translated(-screens[screen].geometry.topLeft())));
    } else if (args.has(QStringLiteral("display"))) {
        const int index = args.value(QStringLiteral("display")).toInt();
        if (index < 0 || index >= screens.size())
            return fail(
                QStringLiteral("no display %1 (there are %2)").arg(index).arg(screens.size()));
        controller.chooseDisplay(index);
    } else {
        controller.selectWindow(args.value(QStringLiteral("window")).toUInt(nullptr, 0));
    }
    lines << QStringLiteral("control window at %1,%2 (place %3)")
                 .arg(controller.windowPosition().x())
                 .arg(controller.windowPosition().y())
                 .arg(controller.placementCandidate());
    const QPoint placed = controller.windowPosition();

    // The main thread's longest stall while recording: the largest gap between 10 ms ticks.
    QElapsedTimer tick;
    qint64 longestStallMs = 0;
    QTimer stallProbe;
    stallProbe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stallProbe, &QTimer::timeout, [&] {
        if (tick.isValid())
            longestStallMs = std::max(longestStallMs, tick.restart() - 10);
        else
            tick.start();
        if (!controller.isRecording() && !controller.isStarting() && at() > 1)
            stallProbe.stop();
    });
    stallProbe.start(10);
    controller.startRecording();
    clock.start();
    sample();
    const auto schedule = [&controller](std::optional<double> t,
                                        void (VXScreenCapture::*action)()) {
        if (t)
            QTimer::singleShot(int(*t * 1000), Qt::PreciseTimer, &controller,
                               [&controller, action] { (controller.*action)(); });
    };
    // The resume is timed from the moment the pause took effect and one frame (50 ms) early: the
    // engine measures a pause between frames, so a late timer would make it a frame longer than
    // asked, and the clock truncates to whole seconds.
    if (pauseAt) {
        QTimer::singleShot(
            int(*pauseAt * 1000), Qt::PreciseTimer, &controller, [&, pauseAt, resumeAt] {
                controller.pause();
                if (resumeAt && *resumeAt > *pauseAt)
                    QTimer::singleShot(int((*resumeAt - *pauseAt) * 1000) - 50, Qt::PreciseTimer,
                                       &controller, [&controller] { controller.resume(); });
            });
    } else {
        schedule(resumeAt, &VXScreenCapture::resume);
    }
    schedule(restartAt, &VXScreenCapture::restartRecording);
    schedule(cancelAt, &VXScreenCapture::cancelRecording);
    if (!cancelAt) {
        // A little past the end, so that the last tick counts the whole last second.
        QTimer::singleShot(int(*total * 1000) + 100, Qt::PreciseTimer, &controller, [&] {
            controller.updateStatusItem();
            controller.stopRecording();
        });
    }
    qint64 framesDropped = 0, framesWritten = 0;
    QObject::connect(&controller, &VXScreenCapture::stateChanged, [&] {
        if (auto recorder = controller.recorder())
            if (auto engine = recorder->captureEngine()) {
                const auto stats = engine->stats();
                framesDropped = stats.framesDroppedAfterFirstSecond;
                framesWritten = stats.framesWritten;
            }
    });
    const int status = run.wait(ended);
    dispatch::waitForGlobalQueues();

    // Every recording but the last was dropped; which of their files are still there.
    QJsonArray kept;
    for (qsizetype i = 0; i + 1 < saving.size(); ++i) {
        QString base = saving[i].toString();
        base.chop(4);
        for (const QString& f : {base, base + QStringLiteral(".mov")})
            if (QFileInfo::exists(f))
                kept.append(f);
    }
    if (cancelAt && !saving.isEmpty()) {
        QString base = saving.last().toString();
        base.chop(4);
        for (const QString& f : {base, base + QStringLiteral(".mov")})
            if (QFileInfo::exists(f))
                kept.append(f);
    }
    if (args.json) {
        printJson(QJsonObject{
            {QStringLiteral("clock"), clocks},
            {QStringLiteral("samples"), samples},
            {QStringLiteral("recordingAt"), recordingAt},
            {QStringLiteral("saving"), saving},
            {QStringLiteral("discarded"), discarded},
            {QStringLiteral("link"), run.link},
            {QStringLiteral("discardedKept"), kept},
            {QStringLiteral("delivered"), deliveredFile},
            {QStringLiteral("placedAt"), QJsonArray{placed.x(), placed.y()}},
            {QStringLiteral("windowVisible"), controller.windowVisible()},
            {QStringLiteral("windowPosition"),
             QJsonArray{controller.windowPosition().x(), controller.windowPosition().y()}},
            {QStringLiteral("state"), VXScreenCapture::stateName(controller.state())},
            {QStringLiteral("mainThreadLongestStallMs"), longestStallMs},
            {QStringLiteral("framesDropped"), framesDropped},
            {QStringLiteral("framesWritten"), framesWritten}});
    } else {
        for (const QString& line : std::as_const(lines))
            print(line);
        if (!deliveredFile.isEmpty())
            print(QStringLiteral("delivered: %1").arg(deliveredFile));
    }
    controller.close();
    return status;
}

int recordingPlacement(const Args& args) {
    const auto area = parseRect(args.value(QStringLiteral("area")));
    const auto window = parseSize(args.value(QStringLiteral("window")));
    const auto screen = parseRect(args.value(QStringLiteral("screen")));
    if (!area || !window || !screen)
        return fail(QStringLiteral(
            "usage: recording-placement --area X,Y,W,H --window WxH --screen X,Y,W,H"));
    const RecordingPlacement p = placeNearArea(*area, *window, *screen, *screen);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("x"), p.origin.x()},
                              {QStringLiteral("y"), p.origin.y()},
                              {QStringLiteral("candidate"), p.candidate}});
    else
        print(QStringLiteral("%1,%2 %3").arg(p.origin.x()).arg(p.origin.y()).arg(p.candidate));
    return 0;
}

// The windows menu of the window button, as the controller builds it.
int recordingWindows(const Args& args) {
    auto content = VXScreenRecorder::x11Content();
    if (!content)
        return fail(content.error().message);
    QJsonArray out;
    for (const WindowMenuEntry& e :
         windowsMenuEntries(content->windows, args.flag(QStringLiteral("all")), 0)) {
        if (args.json)
            out.append(QJsonObject{
                {QStringLiteral("id"), qint64(e.id)},
                {QStringLiteral("title"), e.title},
                {QStringLiteral("icon"),
                 e.icon.isNull() ? QJsonValue()
                                 : QJsonValue(QJsonArray{e.icon.width(), e.icon.height()})}});
        else
            print(QStringLiteral("%1 %2").arg(e.id).arg(e.title));
    }
    if (args.json)
        printJson(out);
    return 0;
}

int dnd(const Args& args) {
    const QString what = args.positional.value(0);
    if (what == QLatin1String("on"))
        DNDHelper::enableDND();
    else if (what == QLatin1String("off"))
        DNDHelper::disableDND();
    else if (what != QLatin1String("status"))
        return fail(QStringLiteral("usage: dnd status|on|off"));
    const bool on = DNDHelper::DNDenabled();
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("mechanism"), DNDHelper::mechanism()},
                              {QStringLiteral("enabled"), on}});
    else
        print(QStringLiteral("%1 %2").arg(DNDHelper::mechanism(),
                                          on ? QStringLiteral("on") : QStringLiteral("off")));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("record-session"),
                QStringLiteral("record-session (--area X,Y,W,H | --display N | --window ID) "
                               "--seconds S [--pause-at S --resume-at S] [--restart-at S] "
                               "[--cancel-at S] [--gif] [--json]"),
                {QStringLiteral("gif")}, recordSession);
SV_TOOL_COMMAND(QStringLiteral("recording-placement"),
                QStringLiteral("recording-placement --area X,Y,W,H --window WxH --screen X,Y,W,H "
                               "[--json]"),
                {}, recordingPlacement);
SV_TOOL_COMMAND(QStringLiteral("recording-windows"),
                QStringLiteral("recording-windows [--all] [--json]   # the windows menu"),
                {QStringLiteral("all")}, recordingWindows);
SV_TOOL_COMMAND(QStringLiteral("dnd"), QStringLiteral("dnd status|on|off [--json]"), {}, dnd);

} // namespace sv::tool
