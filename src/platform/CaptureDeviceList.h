#pragma once

// The capture devices a recording can use, for the pickers of the settings: the sound server's
// input sources (audioSources(); a source's
// name is its identifier, its description the title) and the video-capture devices of the
// kernel's V4L2 interface (the device node's path is the identifier, as Qt Multimedia names a
// camera, the driver's card name the title). Both block briefly: call them on a global queue.

#include <QList>
#include <QString>

namespace sv {

struct CaptureDevice {
    QString uniqueId;
    QString localizedName;
};

struct CaptureDeviceList {
    QList<CaptureDevice> devices;
    QString defaultId; // empty when there is no default device
};

// The sound server's sources, monitors of outputs included (they record what is played); the
// default source as the server names it. Empty when no server answers.
CaptureDeviceList listAudioInputs();
// "/dev/video*" nodes that capture video, in the order of their numbers; the first is the default.
CaptureDeviceList listVideoInputs();

// pactl's JSON list of sources read into devices (for the tests).
QList<CaptureDevice> parsePactlSources(const QByteArray& json);

} // namespace sv
