#pragma once

// Colour strings of the annotation editor's settings: "#" and eight upper-case hexadecimal
// digits, red, green, blue, alpha (each component × 255, truncated). Six-digit strings read as
// opaque colours; the "#" is optional when reading.

#include "annotation/canvas/Rgba.h"

#include <QString>
#include <optional>

namespace sv {

// One leading "#" is dropped; the rest is read as a hexadecimal number the way a number scanner
// reads one (white space skipped, "0x" accepted, reading stops at the first non-digit). When the
// rest is exactly 8 characters long the low 32 bits give red, green, blue and alpha; exactly 6
// characters give red, green and blue of an opaque colour. The length is that of the text, not of
// the digits read: "#12345G78" is 0x12345 and reads as #00012345. Any other length, or no digit,
// gives no colour.
std::optional<Rgba> colorFromHexString(const QString& text);

// "#RRGGBBAA" (or "#RRGGBB" without alpha). Components outside 0…1, as a wide-gamut picker gives
// them, are clamped first, so the string always reads back as a colour. No string for a colour
// without an sRGB form.
std::optional<QString> hexStringFromColor(const Rgba& color, bool includeAlpha = true);

} // namespace sv
