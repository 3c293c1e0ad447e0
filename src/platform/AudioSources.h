#pragma once

// The sound server's input sources, asked through libpulse's introspection (PulseAudio, and
// PipeWire's PulseAudio server): each source's name (what makePulseAudioSource() opens), its
// description (the title people see) and which one is the server's default. Monitors of
// outputs are sources too: they record what is played. Blocks briefly (it connects to the
// server): call it on a worker thread. Loads the capture module.

#include "platform/Error.h"

#include <QList>
#include <QString>

namespace sv {

struct AudioSourceDescription {
    QString name;
    QString description;
    bool isDefault = false;
    bool operator==(const AudioSourceDescription&) const = default;
};

// An error when no sound server answers.
Result<QList<AudioSourceDescription>> audioSources();

} // namespace sv
