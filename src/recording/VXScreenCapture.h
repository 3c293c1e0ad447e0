#pragma once

// The controller of one screen-recording session as the user sees it: the control window with
// its start button and option check boxes, the recording status item with its clock, and the
// road choose what to record → start → pause/resume → stop, restart or cancel → hand the
// finished movie to delivery. It owns one recorder session; the windows (control window,
// selection overlays, screen chooser, windows menu, stop help) are thin widgets that bind to
// it. Main thread; the recorder's completions are moved to the main queue.

#include "platform/Error.h"
#include "recording/RecordingControlRules.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace sv {

class RecordingIndicators;
class VXScreenCaptureEngine;
class VXScreenRecorder;
struct RecordingPlan;

inline const QString kHasSeenScreenRecordingStopHelpKey =
    QStringLiteral("hasSeenScreenRecordingStopHelp2");
inline const QString kScreenRecordingDefaultsKey = QStringLiteral("screenRecordingDefaults");
inline const QString kEnableDNDForRecordingKey = QStringLiteral("enableDNDForRecording");
inline const QString kHideFromScreenCaptureKey = QStringLiteral("hideSkyvesselFromScreenCapture");
inline const QString kScreenRecordingShortcutKey = QStringLiteral("screenRecordingShortcut");
inline const QString kScreenRecordingPixelationHelpKey =
    QStringLiteral("screen_recording_pixelation_help");
inline const QString kSelectedWebcamUniqueIdKey = QStringLiteral("selectedWebcamUniqueId");
inline const QString kMirrorWebcamVideoKey = QStringLiteral("mirrorWebcamVideo");

// The recording options' own work (webcam preview, keystroke capture and overlay, pixelation
// windows). Every call does nothing until they are filled in.
struct RecordingOptionHooks {
    std::function<void()> captureKeysProbe; // captureKeysAction:
    std::function<void()> startCaptureKeys;
    std::function<void()> stopCaptureKeys;
    // startWebCamPreviewAtPosition: with the webcam on; nothing while a preview shows.
    std::function<void(QPoint)> startWebcamPreview;
    std::function<void()> endWebcamPreview;
    std::function<void(QPoint)> moveVisualizer;
    // A new pixelation window centred on the given screen (global points).
    std::function<void(QRect)> addPixelationWindow;
    std::function<void(bool)> pixelationClickThrough;
    std::function<void()> closePixelationWindows;
    // The recorder's prepareEngine: the windows' rectangles are in the engine before its first
    // frame; an error stops the start (nothing is recorded in clear).
    std::function<Status(const std::shared_ptr<VXScreenCaptureEngine>&, const RecordingPlan&,
                         double)>
        preparePixelation;
    // From a successful start on, every move, resize and strength change of a window reaches
    // the recorder's engine; null when the recording has ended.
    std::function<void(const std::shared_ptr<VXScreenRecorder>&)> bindPixelation;

    static void run(const std::function<void()>& f) {
        if (f)
            f();
    }
    template <typename A>
    static void run(const std::function<void(A)>& f, std::type_identity_t<A> a) {
        if (f)
            f(a);
    }
};

// The microphone check: the source a recording would use (the stored one when the sound server
// still has it, else its default) and the opening of it. Both block briefly; they run on a
// global queue.
struct RecordingMicrophone {
    struct Device {
        QString name;
        QString description;
    };
    std::function<Result<Device>(const QString& storedId)> choose;
    std::function<Status(const QString& name)> open;
};

// The keystroke overlay's size, shared with the overlay: set by the area choice.
class VXVisualiserSize {
public:
    static VXVisualiserSize& sharedInstance();
    bool smallVisualiser = false;
};

class VXScreenCapture : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool windowVisible READ windowVisible NOTIFY windowChanged)
    Q_PROPERTY(QPoint windowPosition READ windowPosition NOTIFY windowChanged)
    Q_PROPERTY(QSize windowSize READ windowSize WRITE setWindowSize NOTIFY windowChanged)
    Q_PROPERTY(int windowLevel READ windowLevel NOTIFY windowChanged)
    Q_PROPERTY(bool windowShadow READ windowShadow NOTIFY windowChanged)
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY controlsChanged)
    Q_PROPERTY(bool recordingImage READ recordingImage NOTIFY controlsChanged)
    Q_PROPERTY(bool toggleEnabled READ toggleEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool selectionEnabled READ selectionEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool pauseEnabled READ pauseEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool resumeEnabled READ resumeEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool restartEnabled READ restartEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool menuPauseVisible READ menuPauseVisible NOTIFY controlsChanged)
    Q_PROPERTY(bool menuResumeVisible READ menuResumeVisible NOTIFY controlsChanged)
    Q_PROPERTY(bool optionsEnabled READ optionsEnabled NOTIFY controlsChanged)
    Q_PROPERTY(bool keysEnabled READ keysEnabled NOTIFY controlsChanged)
    Q_PROPERTY(QString keysToolTip READ keysToolTip NOTIFY controlsChanged)
    Q_PROPERTY(bool windowChosen READ windowChosen NOTIFY controlsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY controlsChanged)
    Q_PROPERTY(bool recordHQ READ recordHQ WRITE setRecordHQ NOTIFY optionsChanged)
    Q_PROPERTY(bool convertToGIF READ convertToGIF WRITE setConvertToGIF NOTIFY optionsChanged)
    Q_PROPERTY(
        bool recordMicrophone READ recordMicrophone WRITE setRecordMicrophone NOTIFY optionsChanged)
    Q_PROPERTY(bool recordWebcam READ recordWebcam WRITE setRecordWebcam NOTIFY optionsChanged)
    Q_PROPERTY(bool recordAudio READ recordAudio WRITE setRecordAudio NOTIFY optionsChanged)
    Q_PROPERTY(bool recordClicks READ recordClicks WRITE setRecordClicks NOTIFY optionsChanged)
    Q_PROPERTY(bool recordKeys READ recordKeys WRITE setRecordKeys NOTIFY optionsChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY clockChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    // The microphone's label (micInputDevice): the device's description as text and tool tip.
    Q_PROPERTY(QString microphoneLabel READ microphoneLabel NOTIFY microphoneChanged)
    Q_PROPERTY(bool microphoneLabelVisible READ microphoneLabelVisible NOTIFY microphoneChanged)

public:
    // Derived from the window's visibility, the recorder and the road's own flags; for tests
    // and the views, never stored.
    enum class State {
        Idle,
        FirstRun,
        Selecting,
        Armed,
        Starting,
        Recording,
        Paused,
        Stopping,
        Restarting,
        Converting,
        Aborted,
        Closed
    };
    Q_ENUM(State)

    struct Services {
        std::function<std::shared_ptr<VXScreenRecorder>()> makeRecorder;
        // Primary screen first.
        std::function<QList<RecordingScreen>()> screens;
        std::function<QPoint()> pointer;
        RecordingIndicators* indicators = nullptr;
        // A finished movie, not a GIF: uploadWithTrim with no range (compression, screen).
        std::function<void(const QString&, bool, const QString&)> uploadWithTrim;
        // The GIF road (movie, ffmpeg, screen name).
        std::function<void(const QString&, const QString&, const QString&)> convertToGif;
        // The ffmpeg check of the GIF option; true when ffmpeg is ready. Empty: always ready.
        std::function<bool(bool selectAfterwards)> validateFfmpeg;
        std::function<QString()> ffmpegPath;
        // The usage event.
        std::function<void(const QString&, const QMap<QString, QString>&)> track;
        RecordingOptionHooks hooks;
        // Without it the microphone is not checked.
        RecordingMicrophone microphone;
        // The time the clock counts from; tests give their own.
        std::function<QDateTime()> now;
        int clockIntervalMs = 250;
        int gateDelayMs = 2000;
        int restartDelayMs = 1000;
    };

    explicit VXScreenCapture(Services services, QObject* parent = nullptr);
    ~VXScreenCapture() override;

    State state() const;
    static QString stateName(State state);

    // Session preparation (initCapture).
    Q_INVOKABLE void initCapture();
    // Selection mode (setDisplayAndCropRect:, the selection button).
    Q_INVOKABLE void setDisplayAndCropRect();
    Q_INVOKABLE void cancelSelection();
    // Keys while the overlays show (Qt keys: Escape, Space, Return, Enter); true when taken.
    Q_INVOKABLE bool selectionKey(int key);
    // An area dragged on the overlay of screen `screen` (index into services.screens()), in that
    // screen's top-left coordinates; a width or height of 10 or less is the whole display.
    Q_INVOKABLE void chooseArea(int screen, const QRectF& area);
    // The whole display of a screen (-1: the target screen).
    Q_INVOKABLE void chooseDisplay(int screen);
    // The screen chooser's answer (-1: cancelled).
    Q_INVOKABLE void screenChosen(int screen);
    // The window button: the windows menu (or un-choose the window).
    Q_INVOKABLE void setWindowToRecord();
    Q_INVOKABLE void selectWindow(quint32 id);
    Q_INVOKABLE void toggleShowAllApps();

    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void restartRecording();
    Q_INVOKABLE void cancelRecording();
    Q_INVOKABLE void forceStop();
    Q_INVOKABLE void close();
    // The clock tick.
    void updateStatusItem();

    bool isRecording() const;
    bool isStarting() const { return m_starting; }

    bool windowVisible() const { return m_windowVisible; }
    QPoint windowPosition() const { return m_windowPosition; }
    QSize windowSize() const { return m_windowSize; }
    void setWindowSize(const QSize& size);
    // The user dragged the window.
    void setWindowPosition(const QPoint& position);
    // The application opened the window (it shows until the preparation hides it).
    void windowShownByApplication() { setWindowVisible(true); }
    int windowLevel() const { return m_windowLevel; }
    bool windowShadow() const { return m_windowShadow; }
    QString toggleTitle() const { return m_toggleTitle; }
    bool recordingImage() const { return m_recordingImage; }
    bool toggleEnabled() const { return m_toggleEnabled; }
    bool selectionEnabled() const { return m_selectionEnabled; }
    bool pauseEnabled() const { return m_pauseEnabled; }
    bool resumeEnabled() const { return m_resumeEnabled; }
    bool restartEnabled() const { return m_restartEnabled; }
    bool menuPauseVisible() const { return m_menuPauseVisible; }
    bool menuResumeVisible() const { return m_menuResumeVisible; }
    bool optionsEnabled() const { return m_optionsEnabled; }
    bool keysEnabled() const { return m_keysEnabled && m_optionsEnabled; }
    QString keysToolTip() const { return m_keysToolTip; }
    bool windowChosen() const { return m_selectedWindow != 0; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString clockText() const { return m_clockText; }
    QString statusTitle() const { return m_statusTitle; }
    bool selecting() const { return m_selecting; }

    bool recordHQ() const { return m_hq; }
    void setRecordHQ(bool on);
    bool convertToGIF() const { return m_gif; }
    void setConvertToGIF(bool on);
    bool recordMicrophone() const { return m_mic; }
    void setRecordMicrophone(bool on);
    bool recordWebcam() const { return m_webcam; }
    void setRecordWebcam(bool on);
    bool recordAudio() const { return m_audio; }
    void setRecordAudio(bool on);
    bool recordClicks() const { return m_clicks; }
    void setRecordClicks(bool on);
    bool recordKeys() const { return m_keys; }
    void setRecordKeys(bool on);

    // The choice handed to the recorder: bottom-left points of the screen, null for none.
    QRectF cropRect() const { return m_cropRect; }
    QSizeF cropScreenSize() const { return m_cropScreenSize; }
    quint32 selectedWindow() const { return m_selectedWindow; }
    quint32 displayId() const { return m_displayId; }
    QPoint visualizerPoint() const { return m_visualizerPoint; }
    QPoint webcamPreviewPoint() const { return m_webcamPreviewPoint; }
    bool showAllApps() const { return m_showAllApps; }
    int placementCandidate() const { return m_placementCandidate; }
    // The file of the recording under way (the base, without extension).
    QString recordingUrl() const { return m_url; }
    std::shared_ptr<VXScreenRecorder> recorder() const { return m_recorder; }
    // The screen a result is shown on (its name).
    QString targetScreenName() const;
    // The windows menu as it is now.
    QList<WindowMenuEntry> windowsMenu() const;

    // saveButtonPresets:.
    void saveButtonPresets(bool gifOff);

    // The option check boxes' tool tips by control ("clicks", "gif", "hd", "hq", "keys", "mic",
    // "pixelate", "selection", "sound", "webcam", "window").
    static QMap<QString, QString> tooltips();
    QString microphoneLabel() const { return m_micLabel; }
    bool microphoneLabelVisible() const { return m_micLabelVisible; }
    // addMicrophoneInputAndOutputToCaptureSession: (with the starting flag at a start).
    void addMicrophoneInputAndOutputToCaptureSession(bool starting = false);
    void startWebCamPreviewAtPosition(const QPoint& point);
    void endWebcamPreview();
    // The pixelate button and the help's Continue: the help the first time ever, else a new
    // pixelation window on the target screen.
    Q_INVOKABLE void addPixelationWindow();
    // The option could not be used: it goes off, the selection ends, the recording is cancelled
    // and the alert says why.
    void microphoneFailed(const Error& error);
    void cameraFailed(const Error& error);

Q_SIGNALS:
    void stateChanged();
    void windowChanged();
    void controlsChanged();
    void optionsChanged();
    void clockChanged();
    void selectionChanged();
    // The overlays: show one per screen with the help text / freeze them / close them.
    void selectionRequested();
    void freezeSelectionRequested();
    void selectionClosed();
    void stopHelpRequested();
    void screenChooserRequested(int preselected);
    void windowsMenuRequested();
    // The control window closes (the road goes on without it).
    void closeWindowRequested();
    // Escape during selection: the window controller closes the window.
    void cancelAndCloseRequested();
    // Each clock text as posted, and each gate change (for svtool and tests).
    void clockPosted(const QString& text);
    void gateChanged(bool pauseEnabled, bool restartEnabled);
    // The stop completion handed a file to delivery (or dropped it).
    void delivered(const QString& file, bool gif);
    // The stop dropped the recording (restart, cancel, no frames); the file may be empty when
    // the engine already removed its working files.
    void discarded(const QString& file);
    void startFailed(const QString& message);
    void microphoneChanged();
    // The first pixelate press: the help panel, whose Continue calls addPixelationWindow().
    void pixelationHelpRequested();

private:
    enum class Option { Microphone, Webcam, Audio };
    // updateStates: the rules that keep the options apart, after `sender` changed.
    void updateStates(Option sender);
    // Programmatic: the option goes off without the rules (a microphone check stops waiting).
    void switchOff(Option option);
    void setMicrophoneLabel(bool visible, const QString& text);
    struct Road;
    void emitState();
    void setWindowVisible(bool visible);
    void moveWindowTo(const QPoint& origin);
    void moveWindowToTopRight(int screen = 0);
    // A top-right place that follows the window's size: the control window's own first place
    // (5 points from the top) or the one after a display or window choice (10 points).
    enum class Anchor { None, ControlWindow, TopRight };
    void placeTopRight(Anchor anchor, int screen);
    void loadPresets();
    void setOptionsEnabled(bool enabled);
    void applyChoice(int screen, const QRectF& area, bool haveView);
    void stopRecording(bool restart);
    void stopCompleted(std::optional<Error> error, const QString& url, double duration);
    void resetEverything();
    void presentError(const QString& identifier, const Error& error);
    QString makeFileUrl() const;
    QList<RecordingScreen> screens() const;
    QDateTime now() const;
    void setGate(bool on);

    Services m_services;
    std::shared_ptr<VXScreenRecorder> m_recorder;
    QTimer m_clock;
    std::optional<QDateTime> m_recordingStarted;
    bool m_isAbort = false;
    bool m_turnOffDND = false;
    bool m_starting = false;
    bool m_stopping = false;
    bool m_restarting = false;
    bool m_converting = false;
    bool m_firstRun = false;
    bool m_closed = false;
    bool m_prepared = false;
    bool m_selecting = false;
    quint64 m_generation = 0; // bumps with each start, so old timers do nothing

    bool m_windowVisible = false;
    QPoint m_windowPosition;
    QSize m_windowSize{360, 150};
    Anchor m_anchor = Anchor::None;
    int m_anchorScreen = 0;
    std::optional<QPoint> m_realOriginalWindowPosition;
    int m_windowLevel = 1020;
    bool m_windowShadow = true;
    QString m_toggleTitle;
    bool m_recordingImage = false;
    bool m_toggleEnabled = true;
    bool m_selectionEnabled = true;
    bool m_pauseEnabled = false;
    bool m_resumeEnabled = false;
    bool m_restartEnabled = false;
    bool m_menuPauseVisible = false;
    bool m_menuResumeVisible = false;
    bool m_optionsEnabled = true;
    bool m_keysEnabled = true;
    QString m_keysToolTip;
    bool m_busy = false;
    QString m_clockText;
    QString m_statusTitle;

    bool m_hq = false, m_gif = false, m_mic = false, m_webcam = false, m_audio = false,
         m_clicks = false, m_keys = false;

    QRectF m_cropRect;
    QSizeF m_cropScreenSize;
    quint32 m_selectedWindow = 0;
    quint32 m_displayId = 0xFFFFFFFFu;
    int m_areaScreen = -1;
    QPoint m_visualizerPoint;
    QPoint m_webcamPreviewPoint;
    bool m_showAllApps = false;
    int m_placementCandidate = 0;
    QString m_url;
    QList<quint64> m_observers;
    QString m_micLabel;
    bool m_micLabelVisible = false;
    quint64 m_micCheck = 0;      // bumps with each check, so an older answer does nothing
    bool m_micHolding = false;   // a check holds the start button
};

} // namespace sv
