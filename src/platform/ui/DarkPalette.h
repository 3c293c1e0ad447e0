#pragma once

// A dark palette as dark desktop themes give one, for looking at the windows in the dark
// (SV_PALETTE=dark, which scripts/shots sets) and for the window tests.

#include <QPalette>

namespace sv {

QPalette darkPalette();

// Sets the dark palette on the application when $SV_PALETTE is "dark".
void applyPaletteFromEnvironment();

} // namespace sv
