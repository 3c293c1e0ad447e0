#pragma once

// Reading a preferences export (`.svpref`, format version 1) into the user defaults. Only the
// settings that travel between machines are written, each only when its value is of the kind
// the setting already has (or, for a setting without a value yet, of a plain kind), and each
// through the store it belongs to: the encrypted settings as their plain values through the
// encrypted store (a file carries them in their stored form, which only the installation that
// wrote them can read; one from another installation leaves the setting as it is), the others
// in the plain user defaults.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QStringList>

namespace sv {

class SecureDefaults;

struct PreferencesImportReport {
    QStringList written; // keys stored, in the file's order
    QStringList refused; // keys left alone: not synchronised, of the wrong kind, unreadable
                         // here, or not stored
};

class PreferencesImport {
public:
    PreferencesImport() = delete;

    static QString notImportedText();
    // A file that is no preferences export (no regular file, or something else inside).
    static QString notAPreferencesFileText();
    static QString olderVersionText();
    static QString successText();

    // The payload's `data` dictionary (empty when `data` is not one).
    static Result<Dict> readFile(const QString& path, const QString& passphrase);
    // Writes into `settings` and the plain defaults it is stored in.
    static PreferencesImportReport apply(const Dict& data, SecureDefaults& settings);
    static Result<PreferencesImportReport>
    importFile(const QString& path, const QString& passphrase, SecureDefaults& settings);
};

} // namespace sv
