#include "annotation/canvas/DisplayScale.h"

#include <cmath>

namespace sv {

static std::function<double()>& provider() {
    static std::function<double()> p;
    return p;
}

double currentBackingScaleFactor() {
    const double s = provider() ? provider()() : 1.0;
    return std::isnan(s) || s < 1.0 ? 1.0 : s;
}

void setBackingScaleFactorProvider(std::function<double()> p) {
    provider() = std::move(p);
}

double pixelDiameterForRadius(double v) {
    return 2.0 * v * currentBackingScaleFactor();
}

} // namespace sv
