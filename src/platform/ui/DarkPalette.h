#pragma once

// A dark palette as dark desktop themes give one, for looking at the windows in the dark
// (SV_PALETTE=dark, which scripts/shots sets) and for the window tests.

#include <QPalette>

namespace sv {

QPalette darkPalette();
// White on black, as high-contrast desktop themes give it (SV_PALETTE=high-contrast).
QPalette highContrastPalette();

// Sets the dark or high-contrast palette on the application when $SV_PALETTE is "dark" or
// "high-contrast".
void applyPaletteFromEnvironment();

} // namespace sv
