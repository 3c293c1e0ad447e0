#pragma once

// The texts of the annotation canvas's controls.

#include <QString>

namespace sv::canvastexts {

// The colour well's accessible name.
inline QString colorWell() { return QStringLiteral("Color"); }

} // namespace sv::canvastexts
