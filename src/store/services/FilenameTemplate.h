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

    // The longest name a file may have on Linux file systems, in UTF-8 bytes.
    static constexpr qsizetype kMaxNameBytes = 255;

    // The finished file name for `name` (a last path component), slugalized with the
    // environment's replacement. With `extension` given, the whole name is the base name;
    // otherwise the name's own extension is split off. Landing-page names carry no extension,
    // but leave room for the one the caller appends. At most kMaxNameBytes, never empty, never
    // "." or "..", never containing "/" or NUL.
    static QString expand(const QString& name, const QString& config, bool isLandingPageName,
                          const std::optional<QString>& extension, const Environment& environment);

    // `stem` cut between two user-perceived characters so that it and `reservedBytes` more fit
    // in kMaxNameBytes; never empty (a random stem stands in for one cut to nothing).
    static QString fitStem(const QString& stem, qsizetype reservedBytes);
    // `stem` cut so that it, a dot and `extension` fit (no room kept for an empty extension).
    static QString fitStemBeside(const QString& stem, const QString& extension);
    // `stem`, a dot and `extension` (no dot when the extension is empty), the stem cut so the
    // whole name fits in kMaxNameBytes.
    static QString fitName(const QString& stem, const QString& extension);
    // `name` "." `extension`, or the name alone when the extension is empty.
    static QString withExtension(const QString& name, const QString& extension);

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
