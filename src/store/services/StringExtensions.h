#pragma once

// Two string transformations used across the application: form encoding and cleaning a text
// for use as a file name.

#include <QString>

namespace sv {

class StringExtensions {
public:
    // Form encoding of the UTF-8 bytes up to the first NUL: a space becomes "+", the letters,
    // digits and "-", ".", "_", "~" stay, every other byte becomes "%XX" (upper-case hex).
    static QString urlencode(const QString& text);

    // Every run of characters that are not word characters (letters, marks, decimal digits,
    // letter numbers, connector punctuation such as "_", and the zero-width joiners) nor "."
    // becomes one `replacement`, so "/", "\\", "?", "%", "*", ":", "|", quotes and angle
    // brackets never remain. A result made of dots only ("." or "..") would name a folder
    // instead of a file; its dots are replaced too.
    static QString slugalize(const QString& text, const QString& replacement);
    // Same, with the replacement of the user default `filenameSpaceReplacement`.
    static QString slugalize(const QString& text);
    // 1 → "_", 2 → "+", anything else → "-".
    static QString replacementForSetting(qint64 setting);
};

} // namespace sv
