// The sound source of the capture module: PulseAudio (or PipeWire's PulseAudio server).
#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/ScreenGrabber.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Audio");

class PulseAudioSource final : public AudioSource {
public:
    ~PulseAudioSource() override {
        if (m_stream)
            pa_simple_free(m_stream);
    }

    Status open(const QString& source, int sampleRate, int channels) override {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = static_cast<uint32_t>(sampleRate);
        spec.channels = static_cast<uint8_t>(channels);
        // Fragments of about 20 ms keep the stamps close to the capture.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20000, &spec));
        int error = 0;
        const QByteArray device = source.toUtf8();
        m_stream = pa_simple_new(nullptr, "Skyvessel", PA_STREAM_RECORD,
                                 device.isEmpty() ? nullptr : device.constData(),
                                 "Screen Recording", &spec, nullptr, &attr, &error);
        if (!m_stream)
            return makeError(kDomain, error,
                             QStringLiteral("The audio source \"%1\" cannot be recorded: %2")
                                 .arg(source.isEmpty() ? QStringLiteral("default") : source,
                                      QString::fromUtf8(pa_strerror(error))));
        m_rate = sampleRate;
        m_channels = channels;
        return {};
    }

    Result<AudioChunk> read(int frames) override {
        AudioChunk chunk;
        chunk.samples.resize(static_cast<qsizetype>(frames) * m_channels * 2);
        int error = 0;
        if (pa_simple_read(m_stream, chunk.samples.data(),
                           static_cast<size_t>(chunk.samples.size()), &error) < 0)
            return makeError(kDomain, error,
                             QStringLiteral("Audio recording stopped: %1")
                                 .arg(QString::fromUtf8(pa_strerror(error))));
        const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
        const qint64 span = static_cast<qint64>(frames) * 1000000 / m_rate;
        chunk.time = captureClockNow() - span - static_cast<qint64>(latency);
        return chunk;
    }

    void flush() override {
        int error = 0;
        if (m_stream)
            pa_simple_flush(m_stream, &error);
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }

private:
    pa_simple* m_stream = nullptr;
    int m_rate = 0;
    int m_channels = 0;
};

} // namespace

std::unique_ptr<AudioSource> makePulseAudioSource() {
    return std::make_unique<PulseAudioSource>();
}

} // namespace sv
