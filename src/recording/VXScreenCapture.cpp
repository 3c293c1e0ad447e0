#include "recording/VXScreenCapture.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/DoNotDisturb.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/LibavSupport.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingIndicators.h"
#include "recording/RecordingPixelateModel.h"
#include "recording/VXScreenRecorder.h"
#include "store/services/ManageFilenameHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace sv {

namespace texts = recordingControlTexts;

VXVisualiserSize& VXVisualiserSize::sharedInstance() {
    static VXVisualiserSize instance;
    return instance;
}

namespace {

const QString kMouseClicks = QStringLiteral("mouseClicks");
const QString kKeyboardKeys = QStringLiteral("keyboardKeys");
const QString kMicrophoneAudio = QStringLiteral("microphoneAudio");
const QString kWebcamVideo = QStringLiteral("webcamVideo");
const QString kSpeakerAudio = QStringLiteral("speakerAudio");
const QString kHqVideo = QStringLiteral("hqVideo");
const QString kGifImage = QStringLiteral("gifImage");

void deleteRecording(const QString& path) {
    if (UserDefaults::standard().boolForKey(kKeepScreenRecordingsKey) || path.isEmpty())
        return;
    QFile::remove(path); // a failed deletion is not an error of the recording
}

QString trueFalse(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

VXScreenCapture::VXScreenCapture(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    m_toggleTitle = texts::startRecording;
    m_clock.setInterval(m_services.clockIntervalMs);
    m_clock.setTimerType(Qt::PreciseTimer); // a coarse timer may tick up to 5 % early
    connect(&m_clock, &QTimer::timeout, this, &VXScreenCapture::updateStatusItem);
    if (m_services.indicators)
        connect(m_services.indicators, &RecordingIndicators::menuActivated, this,
                [this](RecordingIndicators::MenuAction action) {
                    switch (action) {
                    case RecordingIndicators::MenuAction::Pause:
                        pause();
                        break;
                    case RecordingIndicators::MenuAction::Resume:
                        resume();
                        break;
                    case RecordingIndicators::MenuAction::Stop:
                        stopRecording();
                        break;
                    }
                });
}

VXScreenCapture::~VXScreenCapture() {
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
}

QDateTime VXScreenCapture::now() const {
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

QList<RecordingScreen> VXScreenCapture::screens() const {
    return m_services.screens ? m_services.screens() : QList<RecordingScreen>{};
}

VXScreenCapture::State VXScreenCapture::state() const {
    if (m_closed)
        return State::Closed;
    if (m_firstRun)
        return State::FirstRun;
    if (m_converting)
        return State::Converting;
    if (m_stopping)
        return m_restarting ? State::Restarting : State::Stopping;
    if (m_starting)
        return State::Starting;
    if (isRecording()) {
        const auto engine = m_recorder->captureEngine();
        return engine && engine->output().isPaused() ? State::Paused : State::Recording;
    }
    if (m_isAbort)
        return State::Aborted;
    if (m_windowVisible)
        return State::Armed;
    if (m_selecting)
        return State::Selecting;
    return State::Idle;
}

QString VXScreenCapture::stateName(State state) {
    switch (state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::FirstRun:
        return QStringLiteral("first run");
    case State::Selecting:
        return QStringLiteral("selecting");
    case State::Armed:
        return QStringLiteral("armed");
    case State::Starting:
        return QStringLiteral("starting");
    case State::Recording:
        return QStringLiteral("recording");
    case State::Paused:
        return QStringLiteral("paused");
    case State::Stopping:
        return QStringLiteral("stopping");
    case State::Restarting:
        return QStringLiteral("restarting");
    case State::Converting:
        return QStringLiteral("converting");
    case State::Aborted:
        return QStringLiteral("aborted");
    case State::Closed:
        return QStringLiteral("closed");
    }
    return {};
}

void VXScreenCapture::emitState() {
    Q_EMIT stateChanged();
}

bool VXScreenCapture::isRecording() const {
    return m_recorder && m_recorder->isRunning();
}

// --- The window --------------------------------------------------------------------------------

void VXScreenCapture::setWindowVisible(bool visible) {
    if (m_windowVisible == visible)
        return;
    m_windowVisible = visible;
    Q_EMIT windowChanged();
    emitState();
}

void VXScreenCapture::moveWindowTo(const QPoint& origin) {
    m_anchor = Anchor::None;
    m_windowPosition = origin;
    Q_EMIT windowChanged();
}

void VXScreenCapture::placeTopRight(Anchor anchor, int screen) {
    const QList<RecordingScreen> all = screens();
    if (all.isEmpty())
        return;
    const RecordingScreen& s = all.value(screen >= 0 && screen < all.size() ? screen : 0);
    moveWindowTo(anchor == Anchor::ControlWindow ? controlWindowTopRight(s.available, m_windowSize)
                                                 : recordingTopRight(s.available, m_windowSize));
    // Kept there when the window grows or shrinks.
    m_anchor = anchor;
    m_anchorScreen = screen;
}

void VXScreenCapture::setWindowPosition(const QPoint& position) {
    if (position != m_windowPosition)
        moveWindowTo(position);
}

void VXScreenCapture::setWindowSize(const QSize& size) {
    if (size.isValid() && size != m_windowSize) {
        m_windowSize = size;
        if (m_anchor != Anchor::None)
            placeTopRight(m_anchor, m_anchorScreen); // the right edge stays on the screen
        Q_EMIT windowChanged();
    }
}

void VXScreenCapture::moveWindowToTopRight(int screen) {
    placeTopRight(Anchor::TopRight, screen);
}

void VXScreenCapture::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT controlsChanged();
    }
}

// --- Options -----------------------------------------------------------------------------------

#define SV_OPTION_SETTER(name, field)                                                              \
    void VXScreenCapture::name(bool on) {                                                          \
        if (field != on) {                                                                         \
            field = on;                                                                            \
            Q_EMIT optionsChanged();                                                               \
        }                                                                                          \
    }
SV_OPTION_SETTER(setRecordHQ, m_hq)
SV_OPTION_SETTER(setRecordClicks, m_clicks)
#undef SV_OPTION_SETTER

void VXScreenCapture::setRecordKeys(bool on) {
    if (m_keys == on)
        return;
    m_keys = on;
    Q_EMIT optionsChanged();
    // captureKeysAction: switching keys on asks whether they can be listened to.
    if (on)
        RecordingOptionHooks::run(m_services.hooks.captureKeysProbe);
}

void VXScreenCapture::setRecordMicrophone(bool on) {
    if (m_mic == on)
        return;
    m_mic = on;
    Q_EMIT optionsChanged();
    updateStates(Option::Microphone);
}

void VXScreenCapture::setRecordWebcam(bool on) {
    if (m_webcam == on)
        return;
    m_webcam = on;
    Q_EMIT optionsChanged();
    updateStates(Option::Webcam);
}

void VXScreenCapture::setRecordAudio(bool on) {
    if (m_audio == on)
        return;
    m_audio = on;
    Q_EMIT optionsChanged();
    updateStates(Option::Audio);
}

void VXScreenCapture::setConvertToGIF(bool on) {
    if (m_gif == on)
        return;
    m_gif = on;
    Q_EMIT optionsChanged();
    if (!on)
        return;
    // A GIF has no sound and no webcam.
    switchOff(Option::Audio);
    switchOff(Option::Microphone);
    switchOff(Option::Webcam);
    endWebcamPreview();
    // The GIF road needs ffmpeg: the check runs when the box is switched on.
    if (m_services.validateFfmpeg)
        m_services.validateFfmpeg(false);
}

void VXScreenCapture::updateStates(Option sender) {
    if (sender == Option::Webcam && m_webcam && m_selectedWindow != 0) {
        // A window recording cannot include the webcam.
        m_selectedWindow = 0;
        Q_EMIT controlsChanged();
    }
    if (m_mic)
        setConvertToGIF(false);
    addMicrophoneInputAndOutputToCaptureSession(false);
    if (m_webcam) {
        setConvertToGIF(false);
        if (!m_webcamPreviewPoint.isNull())
            startWebCamPreviewAtPosition(m_webcamPreviewPoint);
    } else {
        endWebcamPreview();
    }
    if (m_audio)
        setConvertToGIF(false);
}

void VXScreenCapture::switchOff(Option option) {
    bool& field = option == Option::Microphone ? m_mic : option == Option::Webcam ? m_webcam : m_audio;
    if (!field)
        return;
    field = false;
    Q_EMIT optionsChanged();
    if (option == Option::Microphone)
        addMicrophoneInputAndOutputToCaptureSession(false); // hides the label
}

QMap<QString, QString> VXScreenCapture::tooltips() {
    return texts::optionToolTips();
}

// --- Microphone and webcam ---------------------------------------------------------------------

void VXScreenCapture::setMicrophoneLabel(bool visible, const QString& text) {
    if (visible == m_micLabelVisible && text == m_micLabel)
        return;
    m_micLabelVisible = visible;
    m_micLabel = text;
    Q_EMIT microphoneChanged();
}

void VXScreenCapture::addMicrophoneInputAndOutputToCaptureSession(bool starting) {
    const quint64 check = ++m_micCheck;
    if (!m_mic || !m_services.microphone.choose || !m_services.microphone.open) {
        setMicrophoneLabel(false, QString());
        if (m_micHolding) {
            // The check that held the start button will not answer any more.
            m_micHolding = false;
            if (!m_starting && !isRecording()) {
                m_toggleEnabled = true;
                Q_EMIT controlsChanged();
            }
        }
        return;
    }
    m_toggleEnabled = false;
    m_micHolding = !starting;
    Q_EMIT controlsChanged();
    const QString stored = UserDefaults::standard().stringForKey(kSelectedMicrophoneUniqueIdKey);
    const RecordingMicrophone microphone = m_services.microphone;
    QPointer<VXScreenCapture> self(this);
    dispatch::global(dispatch::QoS::Default, [self, check, starting, stored, microphone] {
        const Result<RecordingMicrophone::Device> device = microphone.choose(stored);
        const QString description = device ? device.value().description : QString();
        dispatch::main([self, check, description] {
            if (self && check == self->m_micCheck)
                self->setMicrophoneLabel(true, description);
        });
        const Status opened = device ? microphone.open(device.value().name) : Status(device.error());
        dispatch::main([self, check, starting, opened] {
            if (!self || check != self->m_micCheck)
                return;
            if (!opened) {
                SV_LOG_ERROR(QStringLiteral("Failed to add microphone: %1").arg(opened.error().message));
                self->microphoneFailed(opened.error());
                return;
            }
            if (self->m_micHolding && !starting) {
                self->m_micHolding = false;
                self->m_toggleEnabled = true;
                Q_EMIT self->controlsChanged();
            }
        });
    });
}

void VXScreenCapture::microphoneFailed(const Error& error) {
    m_micHolding = false;
    m_toggleEnabled = true;
    cancelSelection();
    cancelRecording();
    switchOff(Option::Microphone);
    Q_EMIT controlsChanged();
    AlertService::shared()->show(Alert{texts::permissionsTitle,
                                       texts::microphonePermissionText.arg(error.message),
                                       {texts::permissionsClose},
                                       AlertStyle::Critical,
                                       {},
                                       QStringLiteral("recordingMicrophonePermission")});
}

void VXScreenCapture::startWebCamPreviewAtPosition(const QPoint& point) {
    if (m_webcam)
        RecordingOptionHooks::run(m_services.hooks.startWebcamPreview, point);
    else
        endWebcamPreview();
}

void VXScreenCapture::endWebcamPreview() {
    RecordingOptionHooks::run(m_services.hooks.endWebcamPreview);
}

void VXScreenCapture::cameraFailed(const Error& error) {
    switchOff(Option::Webcam);
    endWebcamPreview();
    cancelSelection();
    cancelRecording();
    AlertService::shared()->show(Alert{texts::permissionsTitle,
                                       texts::cameraPermissionText.arg(error.message),
                                       {texts::permissionsClose},
                                       AlertStyle::Critical,
                                       {},
                                       QStringLiteral("recordingCameraPermission")});
}

// --- Pixelation --------------------------------------------------------------------------------

void VXScreenCapture::addPixelationWindow() {
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.boolForKey(kScreenRecordingPixelationHelpKey)) {
        defaults.setBool(kScreenRecordingPixelationHelpKey, true);
        Q_EMIT pixelationHelpRequested();
        return;
    }
    const QList<RecordingScreen> all = screens();
    std::optional<QRect> windowFrame;
    if (m_selectedWindow != 0 && m_recorder)
        for (const RecordingWindow& w : m_recorder->availableWindows())
            if (w.id == m_selectedWindow)
                windowFrame = w.frame;
    const int target = targetRecordingScreen(all, windowFrame, m_areaScreen,
                                             m_cropRect.isNull() ? QRectF() : m_cropRect, m_displayId);
    const QRect screen = target < 0 ? QRect() : all[target].geometry;
    SV_LOG_INFO(QStringLiteral("[RecordingPixelate] addPixelationWindow: recorder.displayId=%1 "
                               "targetScreen=%2 (%3)")
                    .arg(m_recorder ? m_recorder->displayId : 0)
                    .arg(target < 0 ? QStringLiteral("nil") : all[target].name,
                         target < 0 ? QStringLiteral("n/a")
                                    : QStringLiteral("%1,%2 %3x%4")
                                          .arg(screen.x())
                                          .arg(screen.y())
                                          .arg(screen.width())
                                          .arg(screen.height())));
    RecordingOptionHooks::run(m_services.hooks.addPixelationWindow, screen);
}

void VXScreenCapture::loadPresets() {
    const Dict presets = UserDefaults::standard().dictForKey(kScreenRecordingDefaultsKey);
    const auto on = [&presets](const QString& key) { return dict::getBool(presets, key); };
    m_hq = on(kHqVideo);
    m_gif = on(kGifImage);
    if (m_gif) {
        m_mic = m_webcam = m_audio = false;
    } else {
        m_mic = on(kMicrophoneAudio);
        m_webcam = on(kWebcamVideo);
        m_audio = on(kSpeakerAudio);
    }
    m_clicks = on(kMouseClicks);
    m_keys = on(kKeyboardKeys);
    if (UserDefaults::standard().boolForKey(kHideFromScreenCaptureKey)) {
        m_keys = false;
        m_keysEnabled = false;
        m_keysToolTip = texts::keysHidden;
    } else {
        m_keysEnabled = true;
        m_keysToolTip.clear();
    }
    Q_EMIT optionsChanged();
    Q_EMIT controlsChanged();
}

void VXScreenCapture::saveButtonPresets(bool gifOff) {
    Dict presets{{kMouseClicks, int(m_clicks)},       {kKeyboardKeys, int(m_keys)},
                 {kMicrophoneAudio, int(m_mic)},      {kWebcamVideo, int(m_webcam)},
                 {kSpeakerAudio, int(m_audio)},       {kHqVideo, int(m_hq)},
                 {kGifImage, gifOff ? 0 : int(m_gif)}};
    UserDefaults::standard().setObject(kScreenRecordingDefaultsKey, presets);
}

void VXScreenCapture::setOptionsEnabled(bool enabled) {
    if (m_optionsEnabled != enabled) {
        m_optionsEnabled = enabled;
        Q_EMIT controlsChanged();
    }
}

// --- Preparation -------------------------------------------------------------------------------

void VXScreenCapture::initCapture() {
    SV_LOG_INFO(QStringLiteral("Initializing Capture Window"));
    m_closed = false;
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.boolForKey(kHasSeenScreenRecordingStopHelpKey)) {
        defaults.setBool(kHasSeenScreenRecordingStopHelpKey, true);
        m_firstRun = true;
        // Beside the stop help the window already sits at its own first place.
        placeTopRight(Anchor::ControlWindow, 0);
        emitState();
        Q_EMIT stopHelpRequested();
        return;
    }
    m_firstRun = false;
    m_menuPauseVisible = m_menuResumeVisible = false;
    m_pauseEnabled = m_resumeEnabled = m_restartEnabled = false;
    m_webcamPreviewPoint = QPoint();
    m_selectedWindow = 0;
    m_isAbort = false;
    m_converting = false;

    // One recording status item: the previous one is replaced.
    if (m_services.indicators) {
        m_services.indicators->removeRecordingStatusBarItem();
        m_statusTitle.clear();
        m_services.indicators->setRecordingStatusBarItem({QString(), QString(), true});
        m_services.indicators->clearConvertingStatusItem();
    }
    loadPresets();
    m_realOriginalWindowPosition.reset();
    // The window's own first place: the primary screen's top right.
    placeTopRight(Anchor::ControlWindow, 0);
    setWindowVisible(false);
    m_clockText.clear();
    Q_EMIT controlsChanged();

    m_recorder =
        m_services.makeRecorder ? m_services.makeRecorder() : std::make_shared<VXScreenRecorder>();
    if (Status s = m_recorder->refreshAvailableContent(); !s)
        SV_LOG_WARNING(QStringLiteral("Screen Recording: %1").arg(s.error().message));

    if ((m_gif || defaults.boolForKey(QStringLiteral("useFfmpegToConvert"))) &&
        m_services.validateFfmpeg)
        m_services.validateFfmpeg(true); // enters the selection once ffmpeg is ready
    else
        setDisplayAndCropRect();
    if (m_keys)
        RecordingOptionHooks::run(m_services.hooks.captureKeysProbe);

    // Observed once however often the session is prepared.
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    m_observers.clear();
    QPointer<VXScreenCapture> self(this);
    const auto observe = [&](const QString& name, void (VXScreenCapture::*action)()) {
        m_observers.append(NotificationCenter::defaultCenter().addObserver(
            name, [self, action](const Notification&) {
                dispatch::mainOrNow([self, action] {
                    if (self)
                        (self.data()->*action)();
                });
            }));
    };
    observe(notes::screenRecordingNotificationCancel, &VXScreenCapture::cancelRecording);
    observe(notes::screenRecordingNotificationEnd, &VXScreenCapture::stopRecording);
    observe(notes::screenRecordingNotificationRestart, &VXScreenCapture::restartRecording);
    m_prepared = true;
    emitState();
}

// --- Selection ---------------------------------------------------------------------------------

void VXScreenCapture::setDisplayAndCropRect() {
    endWebcamPreview();
    if (m_realOriginalWindowPosition)
        moveWindowTo(*m_realOriginalWindowPosition);
    setWindowVisible(false);
    m_selectedWindow = 0;
    cancelSelection();
    m_selecting = true;
    m_windowLevel = 1020;
    Q_EMIT selectionChanged();
    Q_EMIT controlsChanged();
    Q_EMIT selectionRequested();
    emitState();
}

void VXScreenCapture::cancelSelection() {
    const bool was = m_selecting;
    m_selecting = false;
    if (was) {
        Q_EMIT selectionChanged();
        Q_EMIT selectionClosed();
        emitState();
    }
}

bool VXScreenCapture::selectionKey(int key) {
    if (!m_selecting)
        return false;
    switch (key) {
    case Qt::Key_Escape:
        cancelSelection();
        if (m_realOriginalWindowPosition)
            moveWindowTo(*m_realOriginalWindowPosition);
        endWebcamPreview();
        close();
        Q_EMIT cancelAndCloseRequested();
        return true;
    case Qt::Key_Space:
        cancelSelection();
        applyChoice(-1, QRectF(), false);
        setWindowToRecord();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        cancelSelection();
        const QList<RecordingScreen> all = screens();
        if (all.size() < 2) {
            applyChoice(-1, QRectF(0, 0, 0, 0), false);
        } else {
            const QPoint pointer = m_services.pointer ? m_services.pointer() : QPoint();
            Q_EMIT screenChooserRequested(screenUnderPointer(all, pointer));
        }
        return true;
    }
    default:
        return false;
    }
}

void VXScreenCapture::chooseArea(int screen, const QRectF& area) {
    applyChoice(screen, area, true);
}

void VXScreenCapture::chooseDisplay(int screen) {
    cancelSelection();
    if (screen >= 0) {
        const QList<RecordingScreen> all = screens();
        if (screen < all.size())
            m_displayId = all[screen].displayId;
    }
    applyChoice(-1, QRectF(0, 0, 0, 0), false);
}

void VXScreenCapture::screenChosen(int screen) {
    if (screen < 0)
        return; // cancelled: the control window stays invisible
    chooseDisplay(screen);
}

void VXScreenCapture::applyChoice(int screenIndex, const QRectF& area, bool haveView) {
    SV_LOG_INFO(QStringLiteral("Screen Recording didSelectRect: %1,%2 %3x%4")
                    .arg(area.x())
                    .arg(area.y())
                    .arg(area.width())
                    .arg(area.height()));
    const QList<RecordingScreen> all = screens();
    std::optional<QRect> windowFrame;
    if (m_selectedWindow != 0 && m_recorder)
        for (const RecordingWindow& w : m_recorder->availableWindows())
            if (w.id == m_selectedWindow)
                windowFrame = w.frame;
    const int target =
        targetRecordingScreen(all, windowFrame, haveView ? screenIndex : -1, area, m_displayId);
    const RecordingScreen screen = all.value(target < 0 ? 0 : target);
    const QRect f = screen.available;
    const bool wholeDisplay = !haveView || area.width() <= 10 || area.height() <= 10;
    if (wholeDisplay) {
        cancelSelection();
        m_visualizerPoint = QPoint(f.x() + 10, f.bottom() - 10);
        m_cropRect = QRectF();
        m_cropScreenSize = QSizeF(0, 0);
        m_areaScreen = -1;
        RecordingOptionHooks::run(m_services.hooks.moveVisualizer, m_visualizerPoint);
        m_webcamPreviewPoint = QPoint(f.x() + 10, f.y() + 70);
        startWebCamPreviewAtPosition(m_webcamPreviewPoint);
        if (m_displayId == 0xFFFFFFFFu && screen.displayId != 0)
            m_displayId = screen.displayId;
    } else {
        const QRectF global = area.translated(screen.geometry.topLeft());
        const QRect q = global.toAlignedRect();
        m_visualizerPoint = QPoint(q.x() + 10, q.bottom() - 10);
        RecordingOptionHooks::run(m_services.hooks.moveVisualizer, m_visualizerPoint);
        m_webcamPreviewPoint = QPoint(q.x() + 10, q.y() + 10);
        startWebCamPreviewAtPosition(m_webcamPreviewPoint);
        const bool small = wantsSmallVisualiser(area.size());
        SV_LOG_INFO(small ? QStringLiteral("Setting small visualiser…")
                          : QStringLiteral("Setting regular visualiser…"));
        VXVisualiserSize::sharedInstance().smallVisualiser = small;
        // The recorder wants points with the origin at the screen's bottom left.
        const QSizeF size = screen.geometry.size();
        m_cropRect =
            QRectF(area.x(), size.height() - area.y() - area.height(), area.width(), area.height());
        m_cropScreenSize = size;
        m_areaScreen = target;
        m_displayId = screen.displayId;
        if (m_recorder) {
            m_recorder->displayId = m_displayId;
            m_recorder->refreshAvailableContent();
        }
    }
    addMicrophoneInputAndOutputToCaptureSession(false);
    if (wholeDisplay) {
        m_placementCandidate = 0;
        moveWindowToTopRight(target);
    } else {
        SV_LOG_INFO(QStringLiteral("Screen Capture: Area selected on screen: %1").arg(screen.name));
        m_windowLevel = 1021; // above the overlays
        if (!m_realOriginalWindowPosition)
            m_realOriginalWindowPosition = m_windowPosition;
        const QRect q = area.translated(screen.geometry.topLeft()).toAlignedRect();
        const RecordingPlacement placement =
            placeNearArea(q, m_windowSize, f, all.isEmpty() ? f : all.first().available);
        m_placementCandidate = placement.candidate;
        moveWindowTo(placement.origin);
    }
    setWindowVisible(true);
    Q_EMIT controlsChanged();
    emitState();
}

QString VXScreenCapture::targetScreenName() const {
    const QList<RecordingScreen> all = screens();
    std::optional<QRect> windowFrame;
    if (m_selectedWindow != 0 && m_recorder)
        for (const RecordingWindow& w : m_recorder->availableWindows())
            if (w.id == m_selectedWindow)
                windowFrame = w.frame;
    const int target = targetRecordingScreen(
        all, windowFrame, m_areaScreen, m_cropRect.isNull() ? QRectF() : m_cropRect, m_displayId);
    return target < 0 ? QString() : all[target].name;
}

QList<WindowMenuEntry> VXScreenCapture::windowsMenu() const {
    if (!m_recorder)
        return {};
    // The recording's own windows (this control window, the pixelation windows, the webcam
    // preview) are no choice of what to record.
    QList<RecordingWindow> windows = m_recorder->availableWindows();
    const qint64 self = QCoreApplication::applicationPid();
    windows.removeIf([self](const RecordingWindow& w) {
        return w.pid == self && (w.title == texts::windowTitle || w.title == pixelateTexts::title ||
                                 w.title == texts::webcamTitle);
    });
    return windowsMenuEntries(windows, m_showAllApps, m_selectedWindow);
}

void VXScreenCapture::setWindowToRecord() {
    cancelSelection();
    if (!m_recorder)
        return;
    m_recorder->refreshAvailableContent();
    if (m_recorder->availableWindows().isEmpty()) {
        Alert alert;
        alert.identifier = QStringLiteral("recording-no-windows");
        alert.text = texts::noWindows;
        alert.buttons = {texts::ok};
        AlertService::shared()->show(alert);
        return;
    }
    Q_EMIT windowsMenuRequested();
}

void VXScreenCapture::toggleShowAllApps() {
    m_showAllApps = !m_showAllApps;
    setWindowToRecord();
}

void VXScreenCapture::selectWindow(quint32 id) {
    if (id == m_selectedWindow) {
        m_selectedWindow = 0;
    } else {
        m_selectedWindow = id;
        switchOff(Option::Webcam);
        endWebcamPreview();
        m_cropRect = QRectF();
        m_cropScreenSize = QSizeF(0, 0);
    }
    std::optional<QRect> frame;
    if (m_recorder)
        for (const RecordingWindow& w : m_recorder->availableWindows())
            if (w.id == id)
                frame = w.frame;
    const int target = targetRecordingScreen(screens(), frame, -1, QRectF(), m_displayId);
    moveWindowToTopRight(target);
    setWindowVisible(true);
    Q_EMIT controlsChanged();
    emitState();
}

// --- Recording ---------------------------------------------------------------------------------

void VXScreenCapture::toggleRecording() {
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

QString VXScreenCapture::makeFileUrl() const {
    const QString name = QStringLiteral("Screen-Recording-%1.mov")
                             .arg(now().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    const QString config = ManageFilenameHelper::captureConfigForConnection(QString());
    const QString processed = ManageFilenameHelper::processFilename(name, config, QString(), false);
    const Result<QString> folder = paths::applicationFolder();
    QString path = (folder ? folder.value() : QString()) + processed;
    // The engine adds the movie's own extension.
    if (path.endsWith(QLatin1String(".mov")))
        path.chop(4);
    return path;
}

void VXScreenCapture::setGate(bool on) {
    m_menuPauseVisible = on;
    m_menuResumeVisible = false;
    m_pauseEnabled = on;
    m_restartEnabled = on;
    m_resumeEnabled = false;
    Q_EMIT controlsChanged();
    Q_EMIT gateChanged(m_pauseEnabled, m_restartEnabled);
}

void VXScreenCapture::startRecording() {
    if (!m_windowVisible) {
        SV_LOG_ERROR(QStringLiteral("Not starting recording (invalid state)"));
        return;
    }
    // A second start while one is under way would open a second recorder session.
    if (m_starting || isRecording() || m_stopping) {
        SV_LOG_INFO(QStringLiteral("Not starting recording (already under way)"));
        return;
    }
    if (!m_recorder) {
        // A closed session left no recorder; the choice on screen still stands.
        SV_LOG_WARNING(QStringLiteral("Screen Recording: no recorder session, making one"));
        m_recorder = m_services.makeRecorder ? m_services.makeRecorder()
                                             : std::make_shared<VXScreenRecorder>();
        if (Status s = m_recorder->refreshAvailableContent(); !s)
            SV_LOG_WARNING(QStringLiteral("Screen Recording: %1").arg(s.error().message));
    }
    m_starting = true;
    const quint64 generation = ++m_generation;
    // Freeze the overlays; hide the window when it would be recorded.
    Q_EMIT freezeSelectionRequested();
    const QRect windowFrame(m_windowPosition, m_windowSize);
    bool overlaps = m_cropRect.isNull();
    if (!overlaps) {
        const QList<RecordingScreen> all = screens();
        const RecordingScreen s = all.value(m_areaScreen < 0 ? 0 : m_areaScreen);
        const QRectF topLeft(m_cropRect.x(),
                             m_cropScreenSize.height() - m_cropRect.y() - m_cropRect.height(),
                             m_cropRect.width(), m_cropRect.height());
        overlaps = topLeft.translated(s.geometry.topLeft()).intersects(windowFrame);
    }
    if (overlaps && m_selectedWindow == 0)
        setWindowVisible(false);
    m_windowShadow = false;
    Q_EMIT windowChanged();

    if (m_mic)
        addMicrophoneInputAndOutputToCaptureSession(true);
    RecordingOptionHooks::run(m_services.hooks.startCaptureKeys);

    m_turnOffDND = false;
    if (UserDefaults::standard().boolForKey(kEnableDNDForRecordingKey) &&
        !DNDHelper::DNDenabled()) {
        m_turnOffDND = true;
        DNDHelper::enableDND();
    }

    m_statusTitle = texts::getReady;
    if (m_services.indicators) {
        RecordingIndicators::StatusItem item{m_statusTitle, m_statusTitle, true, true,
                                             true,          false,         false};
        m_services.indicators->setRecordingStatusBarItem(item);
    }
    m_toggleEnabled = false;
    m_recordingImage = true;
    m_toggleTitle = texts::starting;
    m_selectionEnabled = false;

    m_url = makeFileUrl();
    SV_LOG_INFO(QStringLiteral("Saving to: %1").arg(m_url + QStringLiteral(".mov")));
    m_isAbort = false;
    saveButtonPresets(false);
    setOptionsEnabled(false);
    Q_EMIT controlsChanged();
    Q_EMIT clockChanged();
    emitState();

    m_clock.stop();
    m_recordingStarted = now();
    m_clock.start();
    setGate(false); // pause and restart wait 2 s

    QPointer<VXScreenCapture> self(this);
    QTimer::singleShot(m_services.gateDelayMs, Qt::PreciseTimer, this, [this, generation] {
        if (generation != m_generation || !m_recordingStarted)
            return;
        m_toggleEnabled = true;
        setGate(true);
    });

    m_recorder->isHighFPS = m_hq;
    m_recorder->isAudioCaptureEnabled = m_audio;
    m_recorder->isCursorCaptureEnabled = m_clicks;
    m_recorder->isMicCaptureEnabled = m_mic;
    m_recorder->url = m_url;
    m_recorder->cropRect = m_cropRect;
    m_recorder->cropScreenSize = m_cropScreenSize;
    m_recorder->selectedWindow = m_selectedWindow;
    if (m_displayId != 0xFFFFFFFFu)
        m_recorder->displayId = m_displayId;
    {
        const QList<RecordingScreen> all = screens();
        const int target =
            targetRecordingScreen(all, std::nullopt, m_areaScreen, m_cropRect, m_displayId);
        if (target >= 0)
            m_recorder->scaleFactor = all[target].devicePixelRatio;
        for (const RecordingDisplay& d : m_recorder->availableDisplays())
            if (d.id == m_displayId)
                m_recorder->setDisplay(d);
    }
    if (m_services.track)
        m_services.track(QStringLiteral("screenrecording"),
                         {{QStringLiteral("gif"), trueFalse(m_gif)},
                          {QStringLiteral("60fps"), trueFalse(m_recorder->isHighFPS)},
                          {QStringLiteral("audio"), trueFalse(m_recorder->isAudioCaptureEnabled)},
                          {QStringLiteral("cursor"), trueFalse(m_recorder->isCursorCaptureEnabled)},
                          {QStringLiteral("mic"), trueFalse(m_recorder->isMicCaptureEnabled)},
                          {QStringLiteral("window"), trueFalse(m_selectedWindow != 0)}});
    RecordingOptionHooks::run(m_services.hooks.pixelationClickThrough, true);
    m_recorder->prepareEngine = m_services.hooks.preparePixelation;

    std::shared_ptr<VXScreenRecorder> recorder = m_recorder;
    const bool webcam = m_webcam;
    dispatch::global(dispatch::QoS::Default, [self, recorder, webcam] {
        recorder->start(
            [self, weak = std::weak_ptr<VXScreenRecorder>(recorder)](bool success,
                                                                     std::optional<Error> error) {
                dispatch::main([self, weak, success, error] {
                    if (!self)
                        return;
                    SV_LOG_INFO(QStringLiteral("Started Screen Recording: %1")
                                    .arg(error ? error->message : QStringLiteral("(null)")));
                    self->m_starting = false;
                    if (success && !error)
                        if (const auto started = weak.lock()) {
                            RecordingOptionHooks::run(self->m_services.hooks.bindPixelation,
                                                      started);
                            // The desktop may end its screen cast (its sharing indicator):
                            // the recording stops and what was recorded is delivered.
                            if (const auto engine = started->captureEngine())
                                engine->setFailureHandler([self](const Error& failure) {
                                    SV_LOG_WARNING(QStringLiteral("Screen Recording ended: %1")
                                                       .arg(failure.message));
                                    dispatch::main([self] {
                                        if (self && self->isRecording() && !self->m_stopping)
                                            self->stopRecording();
                                    });
                                });
                        }
                    if (!success || error) {
                        const Error e =
                            error.value_or(Error{QStringLiteral("VXScreenRecorderErrorDomain"),
                                                 0,
                                                 QStringLiteral("The recording did not start."),
                                                 {}});
                        Q_EMIT self->startFailed(e.message);
                        self->presentError(QStringLiteral("recording-start-failed"), e);
                        self->stopRecording();
                        self->resetEverything();
                        // A recorder that never ran has nothing to stop: back to armed.
                        self->m_stopping = false;
                    }
                    self->emitState();
                });
            },
            webcam);
    });
}

void VXScreenCapture::updateStatusItem() {
    if (!m_recordingStarted || !m_recorder)
        return;
    const auto engine = m_recorder->captureEngine();
    if (engine && engine->output().isPaused()) {
        m_statusTitle = texts::statusPaused;
        m_toggleTitle = texts::paused;
    } else {
        const qint64 elapsed = m_recordingStarted->secsTo(now());
        const double paused = engine ? engine->output().totalPausedDuration() / 1e6 : 0;
        m_clockText = recordingClockText(quint32(std::max<qint64>(elapsed, 0)), paused);
        const QString text = QStringLiteral(" ") + m_clockText;
        NotificationCenter::defaultCenter().post(notes::popupUpdateRecording,
                                                 {{QStringLiteral("text"), text}});
        Q_EMIT clockPosted(text);
        m_statusTitle = text;
        m_toggleTitle = texts::recordingClock.arg(m_clockText);
    }
    if (m_services.indicators) {
        RecordingIndicators::StatusItem item{
            m_statusTitle,      m_statusTitle,      true, true, true,
            m_menuPauseVisible, m_menuResumeVisible};
        m_services.indicators->setRecordingStatusBarItem(item);
    }
    Q_EMIT clockChanged();
    Q_EMIT controlsChanged();
}

void VXScreenCapture::pause() {
    if (!isRecording())
        return;
    RecordingOptionHooks::run(m_services.hooks.pixelationClickThrough, false);
    m_menuPauseVisible = false;
    m_menuResumeVisible = true;
    m_pauseEnabled = false;
    m_resumeEnabled = true;
    m_recorder->pause();
    Q_EMIT controlsChanged();
    updateStatusItem();
    emitState();
}

void VXScreenCapture::resume() {
    if (!isRecording())
        return;
    m_menuPauseVisible = true;
    m_menuResumeVisible = false;
    m_pauseEnabled = true;
    m_resumeEnabled = false;
    // Interactive only while paused: their controls must not be used, or recorded, after it.
    RecordingOptionHooks::run(m_services.hooks.pixelationClickThrough, true);
    m_recorder->resume();
    Q_EMIT controlsChanged();
    emitState();
}

void VXScreenCapture::stopRecording() {
    stopRecording(false);
}
void VXScreenCapture::restartRecording() {
    stopRecording(true);
}

void VXScreenCapture::cancelRecording() {
    m_isAbort = true;
    stopRecording(false);
    if (m_realOriginalWindowPosition)
        moveWindowTo(*m_realOriginalWindowPosition);
    emitState();
}

void VXScreenCapture::forceStop() {
    m_isAbort = true;
    stopRecording(false);
}

void VXScreenCapture::resetEverything() {
    endWebcamPreview();
}

void VXScreenCapture::stopRecording(bool restart) {
    m_windowShadow = true;
    m_menuPauseVisible = m_menuResumeVisible = false;
    m_pauseEnabled = m_resumeEnabled = m_restartEnabled = false;
    Q_EMIT gateChanged(false, false);
    if (!restart) {
        if (m_turnOffDND) {
            DNDHelper::disableDND();
            m_turnOffDND = false;
        }
        RecordingOptionHooks::run(m_services.hooks.stopCaptureKeys);
        cancelSelection();
        resetEverything();
        setOptionsEnabled(true);
    }
    m_clockText.clear();
    m_clock.stop();
    ++m_generation;
    if (m_services.indicators)
        m_services.indicators->clearConvertingStatusItem();
    m_statusTitle.clear();
    m_recordingStarted.reset();
    m_recordingImage = false;
    m_toggleTitle = texts::startRecording;
    m_toggleEnabled = true;
    m_selectionEnabled = true;
    Q_EMIT windowChanged();
    Q_EMIT controlsChanged();
    Q_EMIT clockChanged();

    if (isRecording() && !m_stopping) {
        m_stopping = true;
        m_restarting = restart;
        QPointer<VXScreenCapture> self(this);
        std::shared_ptr<VXScreenRecorder> recorder = m_recorder;
        recorder->stop(
            [self](bool, std::optional<Error> error, QString url, double duration) {
                dispatch::main([self, error, url, duration] {
                    if (self)
                        self->stopCompleted(error, url, duration);
                });
            },
            restart || m_isAbort);
    }
    if (m_isAbort) {
        setWindowVisible(true);
        moveWindowToTopRight(0);
    }
    emitState();
}

void VXScreenCapture::stopCompleted(std::optional<Error> error, const QString& url,
                                    double duration) {
    RecordingOptionHooks::run(m_services.hooks.bindPixelation, std::shared_ptr<VXScreenRecorder>());
    RecordingOptionHooks::run(m_services.hooks.pixelationClickThrough, false);
    SV_LOG_INFO(QStringLiteral("Stopped Screen Recording: %1")
                    .arg(error ? error->message : QStringLiteral("(null)")));
    const bool restart = m_restarting;
    m_stopping = false;
    m_restarting = false;
    if (restart) {
        deleteRecording(url);
        Q_EMIT discarded(url);
        QTimer::singleShot(m_services.restartDelayMs, Qt::PreciseTimer, this, [this] {
            // The window may be hidden for the recording; a restart is not a new user start.
            const bool visible = m_windowVisible;
            m_windowVisible = true;
            startRecording();
            if (!m_starting)
                m_windowVisible = visible;
        });
        emitState();
        return;
    }
    if (m_turnOffDND) {
        DNDHelper::disableDND();
        m_turnOffDND = false;
    }
    if (error) {
        // An error with a usable movie still delivers it; otherwise the file is kept as it is.
        const bool usable = !url.isEmpty() && QFileInfo(url).isFile() && av::isUsableMovie(url);
        if (!usable) {
            if (m_services.indicators) {
                m_services.indicators->hideConvertingScreenRecording();
                m_services.indicators->hideConvertingStatusItem();
            }
            presentError(QStringLiteral("recording-stop-failed"), *error);
            emitState();
            return;
        }
    }
    if (!m_isAbort && duration > 0) {
        m_clockText.clear();
        setWindowVisible(false);
        m_toggleEnabled = m_selectionEnabled = true;
        setBusy(false);
        m_converting = true;
        Q_EMIT controlsChanged();
        Q_EMIT closeWindowRequested();
        const QString screen = targetScreenName();
        if (m_gif) {
            if (m_services.indicators)
                m_services.indicators->setConvertingStatusItemGif();
            const QString ffmpeg = m_services.ffmpegPath ? m_services.ffmpegPath() : QString();
            if (m_services.convertToGif)
                m_services.convertToGif(url, ffmpeg, screen);
        } else {
            resetEverything();
            SV_LOG_INFO(QStringLiteral("[FloatingCapture] uploadWithTrim entry: file=%1 screen=%2 "
                                       "selectedWindow=%3 recorder.displayId=%4")
                            .arg(url, screen)
                            .arg(m_selectedWindow)
                            .arg(m_recorder ? m_recorder->displayId : 0));
            if (m_services.uploadWithTrim)
                m_services.uploadWithTrim(url, !m_hq, screen);
        }
        Q_EMIT delivered(url, m_gif);
        emitState();
        return;
    }
    if (!m_isAbort && duration == 0) {
        Alert alert;
        alert.identifier = QStringLiteral("recording-no-frames");
        alert.title = texts::noFrames;
        alert.buttons = {texts::dismiss};
        AlertService::shared()->show(alert);
    }
    deleteRecording(url);
    Q_EMIT discarded(url);
    if (!m_isAbort && duration < 0 && m_services.indicators) {
        m_services.indicators->hideConvertingScreenRecording();
        m_services.indicators->hideConvertingStatusItem();
    }
    emitState();
}

void VXScreenCapture::presentError(const QString& identifier, const Error& error) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = error.message;
    AlertService::shared()->show(alert);
}

void VXScreenCapture::close() {
    RecordingOptionHooks::run(m_services.hooks.closePixelationWindows);
    endWebcamPreview();
    if (m_recorder && !m_recorder->isRunning())
        m_recorder.reset();
    if (m_services.indicators)
        m_services.indicators->removeRecordingStatusBarItem();
    for (quint64 token : std::as_const(m_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    m_observers.clear();
    m_closed = true;
    emitState();
}

} // namespace sv
