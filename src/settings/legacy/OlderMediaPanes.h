#pragma once

namespace sv {

// Registers the older window's uploads, screenshots and device panes and the settings window's
// Mirror page with the page factory, under their class names (and "VC_Mirror").
void registerOlderMediaPanes();

} // namespace sv
