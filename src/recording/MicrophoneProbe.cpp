#include "recording/MicrophoneProbe.h"

#include "platform/AudioSource.h"
#include "platform/Log.h"

namespace sv {

Result<AudioSourceDescription> chooseMicrophone(const QString& storedId) {
    const auto sources = audioSources();
    if (!sources)
        return sources.error();
    const AudioSourceDescription* chosen = nullptr;
    for (const AudioSourceDescription& s : sources.value())
        if (!storedId.isEmpty() && s.name == storedId)
            chosen = &s;
    if (!chosen)
        for (const AudioSourceDescription& s : sources.value())
            if (s.isDefault)
                chosen = &s;
    if (!chosen)
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Audio"), 2,
                         QStringLiteral("The sound server has no input to record from."));
    return *chosen;
}

Status openMicrophone(const QString& name) {
    const std::unique_ptr<AudioSource> source = makePulseAudioSource();
    return source->open(name, 48000, 1);
}

RecordingMicrophone pulseAudioMicrophone() {
    RecordingMicrophone microphone;
    microphone.choose = [](const QString& stored) -> Result<RecordingMicrophone::Device> {
        const auto chosen = chooseMicrophone(stored);
        if (!chosen)
            return chosen.error();
        return RecordingMicrophone::Device{chosen.value().name, chosen.value().description};
    };
    microphone.open = [](const QString& name) { return openMicrophone(name); };
    return microphone;
}

Result<AudioSourceDescription> probeMicrophone(const QString& storedId) {
    const auto chosen = chooseMicrophone(storedId);
    if (!chosen)
        return chosen;
    if (Status opened = openMicrophone(chosen.value().name); !opened) {
        SV_LOG_ERROR(QStringLiteral("Failed to add microphone: %1").arg(opened.error().message));
        return opened.error();
    }
    return chosen;
}

} // namespace sv
