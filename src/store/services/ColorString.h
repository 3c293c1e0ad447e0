#pragma once

// Colours stored as "#RRGGBBAA" text.

#include <QColor>
#include <QString>
#include <optional>

namespace sv {

// Reads "#" plus eight characters as one hexadecimal number the way a number scanner does
// (leading white space skipped, an optional 0x prefix, reading stops at the first non-digit), and
// takes red, green, blue and alpha from its bytes, most significant first. No colour when the
// "#" is missing, the rest is not eight characters long, or no digit could be read.
std::optional<QColor> colorFromRGBAHexString(const QString& text);

} // namespace sv
