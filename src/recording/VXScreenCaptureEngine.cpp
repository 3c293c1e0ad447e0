#include "recording/VXScreenCaptureEngine.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "recording/AudioTrackFill.h"
#include "recording/LibavSupport.h"
#include "recording/MovieAssembly.h"
#include "recording/MovieWriter.h"
#include "recording/RecordingHooks.h"
#include "recording/WavWriter.h"

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sv {

namespace {

std::atomic<qint64> g_liveEngines{0};

constexpr int kSystemAudioRate = 44100;
constexpr int kSystemAudioChannels = 2;
constexpr int kMicRate = 48000;
constexpr int kMicChannels = 1;
constexpr int kAudioChunkFrames = 1024;
// After a stop the sound server is given this long (microseconds) to deliver what it heard up to
// the stop; it falls behind when the machine is busy.
constexpr qint64 kAudioDrainLimit = 1500000;
// Frames waiting for the encoder, one second's worth; beyond that the oldest waiting frame is
// dropped, so the grab keeps its rhythm and the picture stays current.
size_t frameQueueDepth(int framesPerSecond) {
    return static_cast<size_t>(framesPerSecond > 0 ? framesPerSecond : 24);
}

// Appends `frames` frames of silence to the microphone file.
Status appendSilence(WavWriter& wav, AudioTrackFill& fill, qint64 frames) {
    if (frames <= 0)
        return {};
    const int channels = wav.channels();
    if (Status s = wav.append(QByteArray(static_cast<qsizetype>(frames * channels * 2), '\0')); !s)
        return s;
    fill.wrote(frames);
    return {};
}

struct QueuedFrame {
    GrabbedFrame frame;
    qint64 time = 0;
};

} // namespace

struct VXScreenCaptureEngine::Pipeline {
    MovieWriter writer;
    int framesPerSecond = 24;
    GrabSpec grabSpec;
    std::unique_ptr<ScreenGrabber> grabber;
    std::unique_ptr<AudioSource> systemAudio;
    std::unique_ptr<AudioSource> microphone;
    WavWriter wav;
    AudioTrackFill micFill{kMicRate};
    std::thread grabThread, encodeThread, systemAudioThread, micThread;

    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<QueuedFrame> queue;
    bool queueClosed = false;

    std::mutex statsMutex;
    Stats stats;
    std::function<void(const Error&)> failureHandler;
    std::mutex errorMutex;
    std::optional<Error> error;
    qint64 micDropCount = 0;
};

VXScreenCaptureEngine::VXScreenCaptureEngine()
    : m_pipeline(std::make_unique<Pipeline>()) {}

VXScreenCaptureEngine::~VXScreenCaptureEngine() {
    m_stopping = true;
    m_micShuttingDown = true;
    {
        std::lock_guard lock(m_pipeline->queueMutex);
        m_pipeline->queueClosed = true;
    }
    m_pipeline->queueReady.notify_all();
    for (std::thread* t : {&m_pipeline->grabThread, &m_pipeline->encodeThread,
                           &m_pipeline->systemAudioThread, &m_pipeline->micThread})
        if (t->joinable())
            t->join();
    --g_liveEngines;
    SV_LOG_INFO(QStringLiteral("[MicDiag] engine dealloc, live engines now=%1").arg(g_liveEngines));
}

qint64 VXScreenCaptureEngine::liveEngines() {
    return g_liveEngines;
}

std::shared_ptr<VXScreenCaptureEngine>
VXScreenCaptureEngine::create(qint64 width, qint64 height, const QString& url, bool recordMic,
                              bool recordAudio, const QString& microphoneUniqueID,
                              int framesPerSecond) {
    if (width <= 0 || height <= 0) {
        SV_LOG_ERROR(
            QStringLiteral("VXScreenCaptureEngine: invalid dimensions %1x%2, aborting init")
                .arg(width)
                .arg(height));
        return nullptr;
    }
    std::shared_ptr<VXScreenCaptureEngine> engine(new VXScreenCaptureEngine());
    Pipeline& p = *engine->m_pipeline;
    engine->m_url = url;
    engine->m_recordMic = recordMic;
    engine->m_recordAudio = recordAudio;
    p.framesPerSecond = framesPerSecond;

    if (recordAudio) {
        p.systemAudio = makePulseAudioSource();
        if (Status s =
                p.systemAudio->open(kDefaultMonitorSource, kSystemAudioRate, kSystemAudioChannels);
            !s) {
            SV_LOG_ERROR(QStringLiteral("VXScreenCaptureEngine: system audio unavailable, "
                                        "recording without it: %1")
                             .arg(s.error().message));
            p.systemAudio.reset();
            engine->m_recordAudio = false;
        }
    }
    if (recordMic) {
        engine->m_audioUrl = url + QStringLiteral(".wav");
        p.microphone = makePulseAudioSource();
        Status opened = p.microphone->open(microphoneUniqueID, kMicRate, kMicChannels);
        if (!opened && !microphoneUniqueID.isEmpty()) {
            SV_LOG_WARNING(QStringLiteral("VXScreenCaptureEngine: microphone unique ID not found "
                                          "(%1), using default input")
                               .arg(microphoneUniqueID));
            opened = p.microphone->open(QString(), kMicRate, kMicChannels);
        }
        if (!opened) {
            SV_LOG_ERROR(QStringLiteral("VXScreenCaptureEngine: no microphone device available, "
                                        "disabling mic capture (%1)")
                             .arg(opened.error().message));
            p.microphone.reset();
            engine->m_recordMic = false;
            engine->m_audioUrl.clear();
        }
    }

    MovieWriter::Settings settings;
    settings.path = url;
    settings.width = static_cast<int>(width);
    settings.height = static_cast<int>(height);
    settings.framesPerSecond = framesPerSecond;
    settings.audio = engine->m_recordAudio;
    settings.audioRate = kSystemAudioRate;
    settings.audioChannels = kSystemAudioChannels;
    settings.pixelation = engine->m_pixelation;
    if (Status s = p.writer.open(settings); !s) {
        SV_LOG_ERROR(QStringLiteral("VXScreenCaptureEngine: the movie writer cannot be created: %1")
                         .arg(s.error().message));
        QFile::remove(url);
        return nullptr;
    }
    ++g_liveEngines;
    SV_LOG_INFO(QStringLiteral("[MicDiag] engine init recordMic=%1 recordAudio=%2 live engines "
                               "now=%3 (>1 means a previous recording is still tearing down)")
                    .arg(engine->m_recordMic ? 1 : 0)
                    .arg(engine->m_recordAudio ? 1 : 0)
                    .arg(g_liveEngines));
    return engine;
}

void VXScreenCaptureEngine::setGrabSpec(const GrabSpec& spec) {
    m_pipeline->grabSpec = spec;
}

void VXScreenCaptureEngine::setGrabber(std::unique_ptr<ScreenGrabber> grabber) {
    m_pipeline->grabber = std::move(grabber);
}

void VXScreenCaptureEngine::setFailureHandler(std::function<void(const Error&)> handler) {
    std::optional<Error> failed;
    {
        std::lock_guard lock(m_pipeline->errorMutex);
        m_pipeline->failureHandler = handler;
        failed = m_pipeline->error;
    }
    // A failure before the handler came is told at once.
    if (failed && handler)
        handler(*failed);
}

VXScreenCaptureEngine::Stats VXScreenCaptureEngine::stats() const {
    std::lock_guard lock(m_pipeline->statsMutex);
    Stats s = m_pipeline->stats;
    s.framesWritten = m_pipeline->writer.framesWritten();
    return s;
}

void VXScreenCaptureEngine::fail(const Error& error) {
    std::function<void(const Error&)> handler;
    {
        std::lock_guard lock(m_pipeline->errorMutex);
        if (m_pipeline->error)
            return;
        m_pipeline->error = error;
        handler = m_pipeline->failureHandler;
    }
    SV_LOG_ERROR(QStringLiteral("Capture Engine: recording stopped: %1").arg(error.message));
    m_failed = true;
    m_stopping = true;
    {
        std::lock_guard lock(m_pipeline->queueMutex);
        m_pipeline->queueClosed = true;
    }
    m_pipeline->queueReady.notify_all();
    if (handler)
        handler(error);
}

void VXScreenCaptureEngine::startCapture(StartCompletion completion) {
    Pipeline& p = *m_pipeline;
    if (m_started.exchange(true)) {
        completion(
            makeError(av::kDomain, -1, QStringLiteral("The recording has already started.")));
        return;
    }
    m_timeline.reset();
    if (!p.grabber)
        p.grabber = makeX11ScreenGrabber();
    GrabSpec spec = p.grabSpec;
    spec.framesPerSecond = p.framesPerSecond;
    if (Status s = p.grabber->open(spec); !s) {
        completion(s.error());
        return;
    }
    m_startTime = captureClockNow();
    // What the sources heard before the start is not part of the recording.
    if (p.systemAudio)
        p.systemAudio->flush();
    if (p.microphone)
        p.microphone->flush();
    p.encodeThread = std::thread([this] { encodeLoop(); });
    p.grabThread = std::thread([this] { grabLoop(); });
    if (p.systemAudio)
        p.systemAudioThread = std::thread([this] { systemAudioLoop(); });
    completion(std::nullopt);
    if (m_recordMic && p.microphone) {
        p.micThread = std::thread([this] { micLoop(); });
        SV_LOG_INFO(QStringLiteral("[MicDiag] mic session startRunning (isRunning=1)"));
    }
}

void VXScreenCaptureEngine::grabLoop() {
    Pipeline& p = *m_pipeline;
    std::optional<qint64> firstTime;
    while (!m_stopping) {
        auto frame = p.grabber->read();
        if (!frame) {
            if (!m_stopping)
                fail(frame.error());
            return;
        }
        const auto placed = m_timeline.place(frame->time);
        if (!firstTime)
            firstTime = frame->time;
        {
            std::lock_guard lock(p.statsMutex);
            ++p.stats.framesGrabbed;
        }
        if (!placed)
            continue; // paused
        bool dropped = false;
        const qint64 grabbedAt = frame->time;
        {
            std::lock_guard lock(p.queueMutex);
            if (p.queue.size() >= frameQueueDepth(p.framesPerSecond)) {
                p.queue.pop_front();
                dropped = true;
            }
            p.queue.push_back(QueuedFrame{std::move(*frame), placed->time});
        }
        p.queueReady.notify_one();
        if (dropped) {
            std::lock_guard lock(p.statsMutex);
            ++p.stats.framesDropped;
            if (grabbedAt - *firstTime > 1000000)
                ++p.stats.framesDroppedAfterFirstSecond;
        }
    }
}

void VXScreenCaptureEngine::encodeLoop() {
    Pipeline& p = *m_pipeline;
    for (;;) {
        QueuedFrame next;
        {
            std::unique_lock lock(p.queueMutex);
            p.queueReady.wait(lock, [&] { return !p.queue.empty() || p.queueClosed; });
            if (p.queue.empty())
                return; // closed and drained
            next = std::move(p.queue.front());
            p.queue.pop_front();
        }
        if (m_failed)
            return;
        const auto written = p.writer.writeVideo(next.frame, next.time);
        if (!written) {
            fail(written.error());
            return;
        }
        if (*written) {
            m_timeline.noteVideoWritten(**written);
        } else {
            std::lock_guard lock(p.statsMutex);
            ++p.stats.framesDropped;
            if (next.time > 1000000)
                ++p.stats.framesDroppedAfterFirstSecond;
        }
    }
}

std::optional<Error>
VXScreenCaptureEngine::readAudio(AudioSource& source, const std::atomic<bool>& stopping,
                                 const std::function<void(AudioChunk&)>& take) {
    const int frameBytes = 2 * source.channels();
    for (;;) {
        const qint64 stopTime = m_stopTime;
        if (stopping && (stopTime == 0 || captureClockNow() > stopTime + kAudioDrainLimit))
            return std::nullopt;
        auto read = source.read(kAudioChunkFrames);
        if (!read)
            return stopping ? std::nullopt : std::optional<Error>(read.error());
        AudioChunk* chunk = &read.value();
        if (const qint64 stop = m_stopTime; stop > 0) {
            // What was heard up to the stop belongs to the recording, nothing after it.
            const qint64 frames = chunk->samples.size() / frameBytes;
            const qint64 keep =
                std::clamp<qint64>((stop - chunk->time) * source.sampleRate() / 1000000, 0, frames);
            chunk->samples.truncate(static_cast<qsizetype>(keep * frameBytes));
            if (keep > 0)
                take(*chunk);
            if (keep < frames)
                return std::nullopt;
            continue;
        }
        take(*chunk);
    }
}

void VXScreenCaptureEngine::systemAudioLoop() {
    Pipeline& p = *m_pipeline;
    bool logged = false;
    const auto failed = readAudio(*p.systemAudio, m_stopping, [&](AudioChunk& chunk) {
        if (!logged) {
            SV_LOG_INFO(QStringLiteral("[MicDiag] system-audio format rate=%1 ch=%2 bits=16")
                            .arg(kSystemAudioRate)
                            .arg(kSystemAudioChannels));
            logged = true;
        }
        // Audio heard before the start is not part of the recording.
        const qint64 span = static_cast<qint64>(kAudioChunkFrames) * 1000000 / kSystemAudioRate;
        if (chunk.time + span <= m_startTime)
            return;
        const auto placed = m_timeline.place(std::max(chunk.time, m_startTime.load()));
        if (!placed)
            return;
        {
            std::lock_guard lock(p.statsMutex);
            ++p.stats.systemAudioBuffers;
        }
        if (Status s = p.writer.writeAudio(chunk.samples, placed->time); !s)
            SV_LOG_ERROR(QStringLiteral("Capture Engine: Failed to append audio sample at adjusted "
                                        "time: %1 (%2)")
                             .arg(static_cast<double>(placed->time) / 1e6)
                             .arg(s.error().message));
    });
    if (failed)
        SV_LOG_ERROR(
            QStringLiteral("Capture Engine: system audio stopped: %1").arg(failed->message));
}

void VXScreenCaptureEngine::micLoop() {
    Pipeline& p = *m_pipeline;
    const auto failed = readAudio(*p.microphone, m_micShuttingDown, [&](AudioChunk& chunk) {
        if (m_micCapturePaused)
            return;
        // The microphone file runs on the recording's timeline from zero, like the movie.
        const auto at = m_timeline.position(chunk.time);
        if (!at)
            return; // before the first frame, or paused
        if (!p.wav.isWriting()) {
            SV_LOG_INFO(QStringLiteral("VXScreenCaptureEngine: mic capture format rate=%1 ch=%2 "
                                       "bits=16")
                            .arg(p.microphone->sampleRate())
                            .arg(p.microphone->channels()));
            if (Status s =
                    p.wav.open(m_audioUrl, p.microphone->sampleRate(), p.microphone->channels());
                !s) {
                SV_LOG_ERROR(
                    QStringLiteral("VXScreenCaptureEngine: could not create mic writer: %1")
                        .arg(s.error().message));
                return; // the next buffer tries again
            }
        }
        const qint64 silence = p.micFill.silenceBefore(*at);
        Status s = appendSilence(p.wav, p.micFill, silence);
        if (s)
            s = p.wav.append(chunk.samples);
        if (!s) {
            ++p.micDropCount;
            SV_LOG_ERROR(QStringLiteral("[MicDiag] append FAILED: %1").arg(s.error().message));
            return;
        }
        p.micFill.wrote(chunk.samples.size() / (2 * p.microphone->channels()));
        std::lock_guard lock(p.statsMutex);
        ++p.stats.micBuffersWritten;
    });
    if (failed)
        SV_LOG_ERROR(
            QStringLiteral("VXScreenCaptureEngine: microphone stopped: %1").arg(failed->message));
}

void VXScreenCaptureEngine::pause() {
    m_timeline.pause();
    m_micCapturePaused = true;
}

void VXScreenCaptureEngine::resume() {
    m_timeline.resume();
    m_micCapturePaused = false;
}

void VXScreenCaptureEngine::setIsAbort(bool abort) {
    m_isAbort = abort;
}

void VXScreenCaptureEngine::stopCapture(StopCompletion completion) {
    auto self = shared_from_this();
    // The sound still on its way up to now is read; a recording stopped while paused or aborted
    // has nothing more to read.
    m_stopTime = m_isAbort || m_timeline.isPaused() ? 0 : captureClockNow();
    m_timeline.stop();
    // Nothing grabbed or heard from now on belongs to the recording.
    m_stopping = true;
    m_micShuttingDown = true;
    dispatch::global(dispatch::QoS::Default, [self, completion = std::move(completion)] {
        Pipeline& p = *self->m_pipeline;
        if (p.grabThread.joinable())
            p.grabThread.join();
        if (p.systemAudioThread.joinable())
            p.systemAudioThread.join();
        {
            std::lock_guard lock(p.queueMutex);
            p.queueClosed = true;
        }
        p.queueReady.notify_all();
        if (p.encodeThread.joinable())
            p.encodeThread.join();
        // The length of what was written, once the frames still waiting have been encoded.
        const double duration = static_cast<double>(self->m_timeline.finalVideoDuration()) / 1e6;
        std::optional<Error> error;
        {
            std::lock_guard lock(p.errorMutex);
            error = p.error;
        }
        if (Status s = p.writer.finish(); !s && !error)
            error = s.error();
        if (p.micThread.joinable())
            p.micThread.join();
        SV_LOG_INFO(QStringLiteral("[MicDiag] mic finalize: appended=%1 dropped=%2 rate=%3")
                        .arg(p.stats.micBuffersWritten)
                        .arg(p.micDropCount)
                        .arg(kMicRate));
        // The microphone, like the system audio, lasts as long as the picture.
        if (p.wav.isWriting())
            if (Status s = appendSilence(p.wav, p.micFill,
                                         p.micFill.silenceUntil(p.writer.videoEndTime()));
                !s)
                SV_LOG_ERROR(s.error().message);
        if (Status s = p.wav.finish(); !s)
            SV_LOG_ERROR(s.error().message);
        self->finishStep(error, duration, completion);
    });
}

void VXScreenCaptureEngine::deleteWorkingFiles() const {
    if (UserDefaults::standard().boolForKey(kKeepScreenRecordingsKey))
        return;
    for (const QString& path : {m_url, m_audioUrl, m_mergedAudioUrl})
        if (!path.isEmpty())
            QFile::remove(path);
}

void VXScreenCaptureEngine::finishStep(std::optional<Error> error, double duration,
                                       StopCompletion completion) {
    if (m_isAbort || duration <= 0) {
        if (!m_isAbort && error) {
            // Nothing was written before the failure: there is nothing to keep.
            deleteWorkingFiles();
            completion(error, QString(), 0);
            return;
        }
        deleteWorkingFiles();
        completion(std::nullopt, QString(), 0);
        return;
    }
    recording::showConvertingIndicator();
    const qint64 durationUs = static_cast<qint64>(duration * 1e6);
    auto movie = av::probeMovie(m_url);
    const bool systemAudio = movie && movie->audioStreams > 0;
    const bool mic = m_recordMic && !m_audioUrl.isEmpty() && QFile::exists(m_audioUrl) &&
                     m_pipeline->wav.dataBytes() > 0;
    double gain = UserDefaults::standard().doubleForKey(kMicrophoneGainLevelKey);
    if (gain == 0)
        gain = 1.0;
    const double micVolume = gain * 1.5;

    QList<StreamSource> sources{{m_url, AVMEDIA_TYPE_VIDEO}};
    if (mic) {
        m_mergedAudioUrl = m_audioUrl + QStringLiteral(".m4a");
        QList<AudioMixInput> inputs;
        if (systemAudio)
            inputs << AudioMixInput{m_url, 1.0};
        inputs << AudioMixInput{m_audioUrl, micVolume};
        if (Status s = mixAudio(inputs, m_mergedAudioUrl); s) {
            SV_LOG_INFO(QStringLiteral("Audio merge completed: %1").arg(m_mergedAudioUrl));
            sources << StreamSource{m_mergedAudioUrl, AVMEDIA_TYPE_AUDIO};
        } else {
            // Both recordings stay in the movie, as two tracks, rather than neither.
            SV_LOG_ERROR(QStringLiteral("Audio merge failed: %1").arg(s.error().message));
            if (systemAudio)
                sources << StreamSource{m_url, AVMEDIA_TYPE_AUDIO};
            sources << StreamSource{m_audioUrl, AVMEDIA_TYPE_AUDIO};
        }
    } else if (systemAudio) {
        sources << StreamSource{m_url, AVMEDIA_TYPE_AUDIO};
    }
    const QString finished = m_url + QStringLiteral(".mov");
    Status exported = remuxMovie(sources, finished, durationUs);
    if (exported && !av::isUsableMovie(finished))
        exported = makeError(av::kDomain, -1,
                             QStringLiteral("The finished movie %1 holds no video.").arg(finished));
    if (!exported) {
        // The raw movie is complete (video and system audio): it is handed on, and nothing is
        // deleted.
        SV_LOG_ERROR(
            QStringLiteral("Screen recording export failed, handing on the raw movie %1: %2")
                .arg(m_url, exported.error().message));
        QFile::remove(finished);
        completion(error, m_url, duration);
        return;
    }
    deleteWorkingFiles();
    completion(error, finished, duration);
}

} // namespace sv
