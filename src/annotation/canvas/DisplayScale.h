#pragma once

// The display scale of the canvas: device pixels per point of the window that shows the editor.
// Stroke widths and handle sizes are multiplied by it. The canvas installs a provider that asks
// its window's screen; without one (headless runs, tests) the scale is 1.

#include <functional>

namespace sv {

// The provider's answer, never below 1 (also for an answer that is not a number).
double currentBackingScaleFactor();
// Installs the provider; an empty function restores the fixed scale 1.
void setBackingScaleFactorProvider(std::function<double()> provider);

// The drawn width of a line-width setting v: 2 × v × scale.
double pixelDiameterForRadius(double v);

} // namespace sv
