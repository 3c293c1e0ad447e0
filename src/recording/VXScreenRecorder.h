#pragma once

// One recording session: turns the controller's choices (a display or a window, an optional
// area, audio, microphone, cursor and frame rate, the output URL) into a capture engine, and
// starts, pauses, resumes and stops it.

#include "platform/Error.h"
#include "recording/RecordingPlan.h"
#include "platform/ScreenCastPortal.h"
#include "recording/VXScreenCaptureEngine.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace sv {

inline const QString kSelectedMicrophoneUniqueIdKey = QStringLiteral("selectedMicrophoneUniqueId");
inline const QString kScreenRecordingScaleDownRetinaKey =
    QStringLiteral("screenRecordingScaleDownRetina");

// What can be recorded now.
struct ShareableContent {
    QList<RecordingDisplay> displays;
    QList<RecordingWindow> windows;
    QRect rootBounds;
    bool windowContentsAvailable = false;
};

class VXScreenRecorder {
public:
    using StartCompletion = std::function<void(bool, std::optional<Error>)>;
    using StopCompletion = std::function<void(bool, std::optional<Error>, QString, double)>;
    using ContentSource = std::function<Result<ShareableContent>()>;
    using EngineFactory = std::function<std::shared_ptr<VXScreenCaptureEngine>(
        qint64 width, qint64 height, const QString& url, bool mic, bool audio, const QString& micId,
        int fps)>;

    VXScreenRecorder();

    // The X server's monitors and client windows; tests put their own here.
    static Result<ShareableContent> x11Content();
    void setContentSource(ContentSource source) { m_contentSource = std::move(source); }
    void setEngineFactory(EngineFactory factory) { m_engineFactory = std::move(factory); }

    // Choices, set before start.
    bool isAudioCaptureEnabled = false;
    bool isHighFPS = false;
    bool isMicCaptureEnabled = false;
    bool isCursorCaptureEnabled = false;
    QRectF cropRect;       // points, bottom-left origin; null for none
    QSizeF cropScreenSize; // points
    quint32 selectedWindow = 0;
    QString url;                                             // without extension
    quint32 displayId = std::numeric_limits<quint32>::max(); // none
    double scaleFactor = 1.0;
    // The microphone to use instead of the selectedMicrophoneUniqueId setting.
    std::optional<QString> microphoneUniqueId;
    // Called by start on its own thread once the engine exists and before its first frame,
    // with the plan and scaleFactor (the pixelated rectangles go in here). An error ends the
    // start with that error.
    std::function<Status(const std::shared_ptr<VXScreenCaptureEngine>&, const RecordingPlan&,
                         double scale)>
        prepareEngine;

    Status refreshAvailableContent();
    // YES: the X server lets every client read the screen.
    void canRecord(const std::function<void(bool, std::optional<Error>)>& completion);
    void start(const StartCompletion& completion, bool withWebcam);
    void stop(const StopCompletion& completion, bool isAbort);
    void pause();
    void resume();

    bool isRunning() const { return m_running; }
    bool isSetup() const { return m_setup; }
    int captureType() const { return m_captureType; }
    const QList<RecordingDisplay>& availableDisplays() const { return m_content.displays; }
    const QList<RecordingWindow>& availableWindows() const { return m_content.windows; }
    std::optional<RecordingDisplay> display() const { return m_display; }
    void setDisplay(const RecordingDisplay& display) { m_display = display; }
    std::shared_ptr<VXScreenCaptureEngine> captureEngine() const { return m_engine; }
    const RecordingPlan& plan() const { return m_plan; }

private:
    // The desktop's screen cast of this recording (Wayland), and what it shows as the one display.
    Result<std::shared_ptr<ScreenCastSession>> openScreenCast();

    ContentSource m_contentSource;
    EngineFactory m_engineFactory;
    ShareableContent m_content;
    std::optional<RecordingDisplay> m_display;
    std::shared_ptr<VXScreenCaptureEngine> m_engine;
    RecordingPlan m_plan;
    int m_captureType = kScreenRecorderDisplay;
    std::atomic<bool> m_running{false};
    bool m_setup = false;
};

} // namespace sv
