#include "recording/VXScreenRecorder.h"

#include "platform/DesktopSession.h"
#include "platform/Log.h"
#include "platform/ScreenCastPortal.h"
#include "platform/UserDefaults.h"
#include "platform/X11Screen.h"

namespace sv {

VXScreenRecorder::VXScreenRecorder()
    : m_contentSource(&VXScreenRecorder::x11Content)
    , m_engineFactory(&VXScreenCaptureEngine::create) {}

Result<ShareableContent> VXScreenRecorder::x11Content() {
    ShareableContent content;
    auto monitors = x11::monitors();
    if (!monitors)
        return monitors.error();
    for (const x11::ScreenMonitor& m : *monitors)
        content.displays << RecordingDisplay{m.id, m.name, m.frame, 1.0};
    if (auto windows = x11::clientWindows())
        for (const x11::ClientWindow& w : *windows)
            content.windows << RecordingWindow{w.id,    w.title,    w.application, w.pid,
                                               w.frame, w.ordinary, w.icon};
    if (auto bounds = x11::rootBounds())
        content.rootBounds = *bounds;
    content.windowContentsAvailable = x11::compositorRunning();
    return content;
}

Status VXScreenRecorder::refreshAvailableContent() {
    // On Wayland nothing is listed: the screen-cast portal's chooser picks at the start.
    const auto* source = m_contentSource.target<Result<ShareableContent> (*)()>();
    if (DesktopSession::isWayland() && source && *source == &VXScreenRecorder::x11Content)
        return {};
    auto content = m_contentSource();
    if (!content)
        return content.error();
    m_content = *content;
    if (!m_display && displayId != std::numeric_limits<quint32>::max())
        for (const RecordingDisplay& d : m_content.displays)
            if (d.id == displayId)
                m_display = d;
    if (!m_display && !m_content.displays.isEmpty())
        m_display = m_content.displays.first();
    m_setup = true;
    return {};
}

void VXScreenRecorder::canRecord(
    const std::function<void(bool, std::optional<Error>)>& completion) {
    completion(true, std::nullopt);
}

void VXScreenRecorder::start(const StartCompletion& completion, bool withWebcam) {
    if (m_running) {
        completion(false, std::nullopt);
        return;
    }
    // On Wayland the desktop's own chooser of the screen-cast portal picks what is recorded.
    std::shared_ptr<ScreenCastSession> cast;
    if (DesktopSession::isWayland()) {
        auto opened = openScreenCast();
        if (!opened) {
            completion(false, opened.error());
            return;
        }
        cast = *opened;
    } else if (!m_setup) {
        if (Status s = refreshAvailableContent(); !s) {
            completion(false, s.error());
            return;
        }
    }
    // Leaving the application's own windows out of a recording needs a compositor's help that
    // an X11 grab does not have, so hideSkyvesselFromScreenCapture has no effect here.
    Q_UNUSED(withWebcam);
    RecordingRequest request;
    if (m_display)
        request.display = *m_display;
    request.display.scale = scaleFactor;
    request.selectedWindow = cast ? 0 : selectedWindow;
    for (const RecordingWindow& w : m_content.windows)
        if (w.id == selectedWindow)
            request.window = w;
    request.cropRect = cropRect;
    request.cropScreenSize = cropScreenSize;
    request.scaleFactor = scaleFactor;
    request.scaleDownRetina =
        UserDefaults::standard().boolForKey(kScreenRecordingScaleDownRetinaKey);
    request.highFps = isHighFPS;
    request.rootBounds = m_content.rootBounds;
    request.windowContentsAvailable = m_content.windowContentsAvailable;
    auto plan = planRecording(request);
    if (!plan) {
        completion(false, plan.error());
        return;
    }
    m_plan = *plan;
    m_captureType = m_plan.captureType;
    const QString micId = microphoneUniqueId.value_or(
        UserDefaults::standard().stringForKey(kSelectedMicrophoneUniqueIdKey));
    m_engine = m_engineFactory(m_plan.outputWidth, m_plan.outputHeight, url, isMicCaptureEnabled,
                               isAudioCaptureEnabled, micId, m_plan.framesPerSecond);
    if (!m_engine) {
        completion(false, captureEngineInitError());
        return;
    }
    GrabSpec spec;
    spec.rect = m_plan.grabRect;
    spec.window = m_plan.grabWindow;
    spec.framesPerSecond = m_plan.framesPerSecond;
    spec.cursor = isCursorCaptureEnabled;
    m_engine->setGrabSpec(spec);
    if (cast)
        m_engine->setGrabber(cast->grabber());
    if (prepareEngine)
        if (Status s = prepareEngine(m_engine, m_plan, scaleFactor); !s) {
            m_engine.reset();
            completion(false, s.error());
            return;
        }
    m_engine->startCapture([this, completion](std::optional<Error> error) {
        if (error) {
            completion(false, error);
            return;
        }
        m_running = true;
        completion(true, std::nullopt);
    });
}

Result<std::shared_ptr<ScreenCastSession>> VXScreenRecorder::openScreenCast() {
    UserDefaults& defaults = UserDefaults::standard();
    ScreenCastSession::Options options;
    options.cursor = isCursorCaptureEnabled;
    options.restoreToken = defaults.stringForKey(kScreenCastRestoreTokenKey);
    auto cast = ScreenCastSession::open(options);
    if (!cast)
        return cast.error();
    const std::shared_ptr<ScreenCastSession> session = *cast;
    // The next recording may skip the chooser where the desktop allows.
    if (!session->restoreToken().isEmpty())
        defaults.setObject(kScreenCastRestoreTokenKey, session->restoreToken());
    const QRect frame(QPoint(0, 0), session->size());
    m_content = ShareableContent{};
    m_content.displays << RecordingDisplay{session->node(), QStringLiteral("Screen cast"), frame, 1.0};
    m_content.rootBounds = frame;
    m_display = m_content.displays.first();
    m_setup = true;
    return session;
}

void VXScreenRecorder::stop(const StopCompletion& completion, bool isAbort) {
    if (!m_engine) {
        completion(false, std::nullopt, QString(), 0);
        return;
    }
    m_engine->setIsAbort(isAbort);
    m_engine->stopCapture(
        [this, completion](std::optional<Error> error, QString url, double duration) {
            m_running = false;
            completion(!error.has_value(), error, url, duration);
        });
}

void VXScreenRecorder::pause() {
    if (m_engine)
        m_engine->pause();
}

void VXScreenRecorder::resume() {
    if (m_engine)
        m_engine->resume();
}

} // namespace sv
