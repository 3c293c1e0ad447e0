#pragma once

// Links that come from outside: a provider's or a shortener's answer. Such a text counts as a
// link only when it is one line (a single line end after it is allowed) that begins with
// "http://" or "https://", names a host (with a letter or digit in it), holds no other control
// character and is at most kMaximumBytes long in UTF-8. Anything else is the service failing:
// it is never stored, shown as a link, copied or opened.

#include <QString>

namespace sv::servicelink {

inline constexpr qsizetype kMaximumBytes = 2048;
// How much of a shortener's answer is read at all: far more than a link needs.
inline constexpr qint64 kMaximumAnswerBytes = 64 * 1024;

bool isAcceptable(const QString& text);

} // namespace sv::servicelink
