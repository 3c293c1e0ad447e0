#pragma once

namespace sv {

// Registers the older settings window's landing-page pane with the page factory.
void registerLandingPagePanes();

} // namespace sv
