#pragma once

namespace sv {

// Registers the widgets of the Landing Page page and of the older landing-page pane (once).
void registerLandingPageWidgets();

} // namespace sv
