// The capture module's table.
#include "platform/CaptureDevicesModule.h"
#include "platform/ModuleHost.h"

namespace sv {

Result<QList<AudioSourceDescription>> pulseAudioSources();

namespace {
const CaptureDevicesModule kTable{&makeX11ScreenGrabber, &makePulseAudioSource, &pulseAudioSources};
} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
