#pragma once

// The microphone check of the recording options: the source with the stored identifier when
// the sound server still has it, else the server's default, opened once to see that it records.
// Blocks briefly (it talks to the sound server): run it on a worker thread.

#include "platform/AudioSources.h"
#include "platform/Error.h"
#include "recording/VXScreenCapture.h"

namespace sv {

// The source that a recording with the microphone would use (its description is the microphone
// label and tool tip); an error when the server has none or does not answer.
Result<AudioSourceDescription> chooseMicrophone(const QString& storedId);
// Opens the source once and closes it again.
Status openMicrophone(const QString& name);
// The two for the recording controller.
RecordingMicrophone pulseAudioMicrophone();
// Both: the chosen source when it can be opened.
Result<AudioSourceDescription> probeMicrophone(const QString& storedId);

} // namespace sv
