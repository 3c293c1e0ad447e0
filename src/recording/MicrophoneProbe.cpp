#include "recording/MicrophoneProbe.h"

#include "platform/AudioSource.h"
#include "platform/Log.h"

namespace sv {

Result<AudioSourceDescription> probeMicrophone(const QString& storedId) {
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
    const std::unique_ptr<AudioSource> source = makePulseAudioSource();
    if (Status opened = source->open(chosen->name, 48000, 1); !opened) {
        SV_LOG_ERROR(QStringLiteral("Failed to add microphone: %1").arg(opened.error().message));
        return opened.error();
    }
    return *chosen;
}

} // namespace sv
