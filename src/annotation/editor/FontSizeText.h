#pragma once

// What the inspector's point-size field shows and what its typed text gives. The text is read as
// a decimal number (in the user's locale, then with a point) after dropping what is neither a
// digit nor a decimal separator, rounded to a whole size and kept within 6…200, so "12.5" gives
// 13 and "12pt" 12. Text without a number, or a number beyond 64-bit integers, gives nothing:
// the field then shows the size it had.

#include <QLocale>
#include <QString>
#include <optional>

namespace sv {

inline constexpr double kMinimumFontSize = 6;
inline constexpr double kMaximumFontSize = 200;

std::optional<double> fontSizeFromText(const QString& text, const QLocale& locale = QLocale());
// The size with no decimals.
QString fontSizeText(double size);

} // namespace sv
