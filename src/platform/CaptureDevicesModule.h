#pragma once

// The table of the capture module (libsv_capture.so, on libavdevice and PulseAudio): the screen
// grabber and the sound source of recordings.

#include "platform/AudioSource.h"
#include "platform/AudioSources.h"
#include "platform/ScreenGrabber.h"

namespace sv {

struct CaptureDevicesModule {
    std::unique_ptr<ScreenGrabber> (*x11ScreenGrabber)();
    std::unique_ptr<AudioSource> (*pulseAudioSource)();
    Result<QList<AudioSourceDescription>> (*audioSources)();
};

} // namespace sv
