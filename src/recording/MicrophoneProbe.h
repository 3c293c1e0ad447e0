#pragma once

// The microphone check of the recording options: the source with the stored identifier when
// the sound server still has it, else the server's default, opened once to see that it records.
// Blocks briefly (it talks to the sound server): run it on a worker thread.

#include "platform/AudioSources.h"
#include "platform/Error.h"

namespace sv {

// The source that a recording with the microphone would use, with its description (the
// microphone label and tool tip); an error when no source can be opened.
Result<AudioSourceDescription> probeMicrophone(const QString& storedId);

} // namespace sv
