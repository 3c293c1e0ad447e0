#pragma once

// The table of the PipeWire module (libsv_pipewire.so, on libpipewire): the frames of a screen
// cast that the desktop's portal handed over as a PipeWire connection and node.

#include "platform/ScreenGrabber.h"

namespace sv {

struct PipeWireModule {
    // Reads node `node` over the connection `fd` (duplicated: the caller keeps its own).
    std::unique_ptr<ScreenGrabber> (*screenCastGrabber)(int fd, quint32 node);
};

} // namespace sv
