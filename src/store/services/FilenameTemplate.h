#pragma once

// The file-name template language: placeholders between percent signs expand to parts of the
// file's own name, random material and the current date and time; the result is cleaned for use
// as a file name and gets the extension back. Pure: the clock, the word list and the slug
// replacement come in through Environment, so tests run with a fixed clock.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sv {

class FilenameTemplate {
public:
    struct Environment {
        // Read once per expansion, so that all date placeholders describe the same instant.
        std::function<QDateTime()> now;
        // The words of "%mnemonic%"; nullopt when the list cannot be read.
        std::function<std::optional<QStringList>()> words;
        // What the slug puts in place of each run of characters unfit for a file name.
        QString replacement = QStringLiteral("-");
    };

    struct NameParts {
        QString base;
        QString extension; // without the leading dot; may be a double extension ("tar.gz")
    };

    // The 17 placeholders in the order in which they are expanded.
    static const QStringList& tokens();
    static bool containsToken(const QString& text);

    // The finished file name for `name` (a last path component), slugalized with the
    // environment's replacement. With `extension` given, the whole name is the base name;
    // otherwise the name's own extension is split off. Landing-page names carry no extension.
    // Never empty, never "." or "..", never containing "/" or NUL.
    static QString expand(const QString& name, const QString& config, bool isLandingPageName,
                          const std::optional<QString>& extension, const Environment& environment);

    // Base name and extension of a file name; "archive.tar.gz" splits into "archive" and
    // "tar.gz", and a leading dot alone (".profile") is no extension.
    static NameParts splitExtension(const QString& name);
    // True for the compressor suffixes that form one extension with a preceding "tar".
    static bool isTarCompression(const QString& extension);

    // The ASCII form of "%filename-ascii%": case, diacritics and width folded, then every
    // character outside 7-bit ASCII dropped.
    static QString foldToAscii(const QString& text);
};

} // namespace sv
