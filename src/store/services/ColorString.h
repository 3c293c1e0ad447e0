#pragma once

// Colours stored as "#RRGGBBAA" text.

#include <QColor>
#include <QString>
#include <optional>

namespace sv {

enum class HexSign { None, Optional };

// The hexadecimal number at the start of `text`, read the way a number scanner reads one: leading
// white space skipped, with HexSign::Optional a "+" or "-" (a "-" negates the number modulo
// 2^64, as strtoul does), an optional "0x"/"0X" prefix, then as many hexadecimal digits as follow
// (wider numbers keep their low 64 bits). Nothing when no digit is there.
std::optional<quint64> scanHexNumber(QStringView text, HexSign sign = HexSign::None);

// colorWithHex:alpha: — red from bits 16–23, green 8–15, blue 0–7.
QColor colorWithHex(quint64 number, double alpha);
// colorWithHexString:alpha: — the text read as strtoul reads base 16 (no digits give 0, black).
QColor colorWithHexString(const QString& text, double alpha);
// hexStringForColor: — "%02X%02X%02X" of the red, green and blue components × 255, truncated.
QString hexStringForColor(const QColor& color);

// Reads "#" plus eight characters as one hexadecimal number the way a number scanner does
// (leading white space skipped, an optional 0x prefix, reading stops at the first non-digit), and
// takes red, green, blue and alpha from its bytes, most significant first. No colour when the
// "#" is missing, the rest is not eight characters long, or no digit could be read.
std::optional<QColor> colorFromRGBAHexString(const QString& text);

} // namespace sv
