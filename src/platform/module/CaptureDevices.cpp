// The capture module's table.
#include "platform/CaptureDevicesModule.h"
#include "platform/ModuleHost.h"

namespace sv {

namespace {
const CaptureDevicesModule kTable{&makeX11ScreenGrabber, &makePulseAudioSource};
} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
