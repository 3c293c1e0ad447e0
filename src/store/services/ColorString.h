#pragma once

// Colours stored as "#RRGGBBAA" text.

#include <QColor>
#include <QString>
#include <optional>

namespace sv {

// The hexadecimal number at the start of `text`, read the way a number scanner reads one: leading
// white space skipped, an optional "0x"/"0X" prefix, then as many hexadecimal digits as follow
// (wider numbers keep their low 64 bits). Nothing when no digit is there.
std::optional<quint64> scanHexNumber(QStringView text);

// Reads "#" plus eight characters as one hexadecimal number the way a number scanner does
// (leading white space skipped, an optional 0x prefix, reading stops at the first non-digit), and
// takes red, green, blue and alpha from its bytes, most significant first. No colour when the
// "#" is missing, the rest is not eight characters long, or no digit could be read.
std::optional<QColor> colorFromRGBAHexString(const QString& text);

} // namespace sv
