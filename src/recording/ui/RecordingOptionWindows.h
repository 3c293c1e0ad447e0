#pragma once

// The recording options' windows hooked into a controller's services: the keystroke overlay
// (the keyboard tap only for the probe and while a recording with keys runs), the pixelation
// windows (click-through while recording, pixelated by the recorder in every frame), the webcam
// preview and the microphone check. The controller is made with the services afterwards and
// handed to `controller`.

#include "recording/VXScreenCapture.h"
#include "recording/WebcamPreview.h"

#include <QPointer>
#include <memory>

namespace sv {

struct RecordingOptionDevices {
    // Empty: the kernel's video-capture devices.
    std::function<CaptureDeviceList()> cameras;
    // Empty: the cameras through the webcam module.
    WebcamPreview::OpenFeed openFeed;
};

namespace recordingoptions {

void install(VXScreenCapture::Services& services,
             const std::shared_ptr<QPointer<VXScreenCapture>>& controller,
             RecordingOptionDevices devices = {});

// The webcam module's feed (a failure when the module cannot be loaded).
WebcamPreview::OpenFeed moduleFeed();

} // namespace recordingoptions

} // namespace sv
