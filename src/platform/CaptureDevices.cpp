// The screen grabber and the sound source, made by the capture module (loaded with the first).
#include "platform/CaptureDevicesModule.h"
#include "platform/Modules.h"

namespace sv {

namespace {

const CaptureDevicesModule* capture() {
    return modules::load<CaptureDevicesModule>("capture");
}

Error notInstalled(const QString& domain, const QString& what) {
    return makeError(domain, 1,
                     QStringLiteral("%1: the recording module is not installed").arg(what));
}

// What stands in when the module is missing: every recording fails as it opens.
class MissingScreenGrabber final : public ScreenGrabber {
public:
    Status open(const GrabSpec&) override {
        return notInstalled(QStringLiteral("net.lumeno.Skyvessel.ScreenGrab"),
                            QStringLiteral("The screen cannot be recorded"));
    }
    Result<GrabbedFrame> read() override { return open({}).error(); }
};

class MissingAudioSource final : public AudioSource {
public:
    Status open(const QString&, int, int) override {
        return notInstalled(QStringLiteral("net.lumeno.Skyvessel.Audio"),
                            QStringLiteral("The sound cannot be recorded"));
    }
    Result<AudioChunk> read(int) override { return open({}, 0, 0).error(); }
    void flush() override {}
    int sampleRate() const override { return 0; }
    int channels() const override { return 0; }
};

} // namespace

std::unique_ptr<ScreenGrabber> makeX11ScreenGrabber() {
    if (const auto* m = capture())
        return m->x11ScreenGrabber();
    return std::make_unique<MissingScreenGrabber>();
}

Result<QList<AudioSourceDescription>> audioSources() {
    if (const auto* m = capture())
        return m->audioSources();
    return notInstalled(QStringLiteral("net.lumeno.Skyvessel.Audio"),
                        QStringLiteral("The sound inputs cannot be listed"));
}

std::unique_ptr<AudioSource> makePulseAudioSource() {
    if (const auto* m = capture())
        return m->pulseAudioSource();
    return std::make_unique<MissingAudioSource>();
}

} // namespace sv
