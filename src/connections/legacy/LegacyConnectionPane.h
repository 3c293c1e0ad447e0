#pragma once

// The older connection pane as a page of the settings windows: its model registered with the
// page factory under "VXSettings_ServerViewController" (the widget registers itself in the ui
// library). Once per process.

namespace sv {

void registerLegacyConnectionPane();

} // namespace sv
