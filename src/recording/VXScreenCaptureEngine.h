#pragma once

// The media pipeline of one screen recording. A grab thread takes frames from the screen
// grabber and places them on the recording's timeline, an encoder thread turns them into H.264
// in the raw movie U, a system-audio thread writes the default output's monitor into U and a
// microphone thread writes the microphone into U.wav. Stopping finishes both, mixes system audio
// and microphone into U.wav.m4a and copies everything into the finished movie U.mov.
//
// One engine serves one recording: create, startCapture, any number of pause and resume,
// setIsAbort, stopCapture once. Completions run on a worker thread; callers move to the main
// queue themselves.

#include "platform/AudioSource.h"
#include "platform/Error.h"
#include "platform/ScreenGrabber.h"
#include "recording/Pixelation.h"
#include "recording/RecordingTimeline.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

inline const QString kMicrophoneGainLevelKey = QStringLiteral("microphoneGainLevel");
inline const QString kKeepScreenRecordingsKey = QStringLiteral("debug_keepScreenRecordings");

class VXScreenCaptureEngine : public std::enable_shared_from_this<VXScreenCaptureEngine> {
public:
    using StartCompletion = std::function<void(std::optional<Error>)>;
    // (error or nothing, URL of the finished movie or empty, duration in seconds)
    using StopCompletion = std::function<void(std::optional<Error>, QString, double)>;

    struct Stats {
        qint64 framesGrabbed = 0;
        qint64 framesWritten = 0;
        qint64 framesDropped = 0;
        qint64 framesDroppedAfterFirstSecond = 0;
        qint64 micBuffersWritten = 0;
        qint64 systemAudioBuffers = 0;
    };

    // Nothing for a non-positive size, or when the movie writer cannot be created at `url`.
    // A microphone or system audio that cannot be opened is logged and left out.
    static std::shared_ptr<VXScreenCaptureEngine>
    create(qint64 width, qint64 height, const QString& url, bool recordMic, bool recordAudio,
           const QString& microphoneUniqueID, int framesPerSecond = 24);
    ~VXScreenCaptureEngine();

    // What to grab; set before startCapture.
    void setGrabSpec(const GrabSpec& spec);
    void setGrabber(std::unique_ptr<ScreenGrabber> grabber); // default: the X11 grabber
    // Called once, on a pipeline thread, when grabbing or encoding fails mid-recording; the
    // pipeline has stopped then, and stopCapture finishes what was written.
    void setFailureHandler(std::function<void(const Error&)> handler);

    // The rectangles (movie pixels) pixelated in every frame from now on; any thread.
    PixelationRegions& pixelation() { return *m_pixelation; }

    void startCapture(StartCompletion completion);
    void pause();
    void resume();
    void setIsAbort(bool abort);
    void stopCapture(StopCompletion completion);

    const RecordingTimeline& output() const { return m_timeline; }
    bool recordMic() const { return m_recordMic; }
    bool recordAudio() const { return m_recordAudio; }
    QString url() const { return m_url; }
    QString audioUrl() const { return m_audioUrl; }
    QString mergedAudioUrl() const { return m_mergedAudioUrl; }
    Stats stats() const;
    static qint64 liveEngines();

private:
    VXScreenCaptureEngine();
    struct Pipeline;
    void grabLoop();
    void encodeLoop();
    void systemAudioLoop();
    void micLoop();
    // Hands each chunk of `source` to `take` until `stopping`; the chunks up to the stop time
    // still come after it (see m_stopTime). The read error when the source failed.
    std::optional<Error> readAudio(AudioSource& source, const std::atomic<bool>& stopping,
                                   const std::function<void(AudioChunk&)>& take);
    void fail(const Error& error);
    void finishStep(std::optional<Error> error, double duration, StopCompletion completion);
    void deleteWorkingFiles() const;

    QString m_url;
    QString m_audioUrl;
    QString m_mergedAudioUrl;
    bool m_recordMic = false;
    bool m_recordAudio = false;
    std::atomic<bool> m_isAbort{false};
    std::atomic<bool> m_micCapturePaused{false};
    std::atomic<bool> m_micShuttingDown{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_started{false};
    std::atomic<qint64> m_startTime{0};
    // When the recording stopped (capture clock), 0 while recording or when nothing more is read.
    std::atomic<qint64> m_stopTime{0};
    RecordingTimeline m_timeline;
    std::shared_ptr<PixelationRegions> m_pixelation = std::make_shared<PixelationRegions>();
    std::unique_ptr<Pipeline> m_pipeline;
};

} // namespace sv
