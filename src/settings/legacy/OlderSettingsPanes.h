#pragma once

namespace sv {

// Registers the older settings window's panes of this library (the general pane).
void registerOlderSettingsPanes();

} // namespace sv
