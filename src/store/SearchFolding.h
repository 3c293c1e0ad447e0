#pragma once

// The forms of names the history searches by: case and diacritics do not count ("Àbc", "ABC"
// and "abc" are one name), and a file type is the text after the last dot of the name.

#include <QString>

#include <string_view>

namespace sv::history {

// Decomposed, without non-spacing marks, case-folded. A null string stays null.
QString foldForSearch(const QString& text);
// The text after the last dot of the last path component; empty without a dot, for a name
// ending in a dot and for a hidden name (".profile") that has no other dot.
QString pathExtension(const QString& filename);
// Whether `needle` occurs in `haystack`, byte for byte (both folded UTF-8: a match of bytes is
// a match of characters). The empty needle occurs everywhere.
bool containsBytes(std::string_view haystack, std::string_view needle);

} // namespace sv::history
