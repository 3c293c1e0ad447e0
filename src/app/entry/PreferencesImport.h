#pragma once

// Reading a preferences export (`.svpref`, format version 1) into the user defaults. Only the
// settings that travel between machines are written, each only when its value is of the kind
// the setting already has (or, for a setting without a value yet, of a plain kind).

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QStringList>

namespace sv {

class UserDefaults;

struct PreferencesImportReport {
    QStringList written; // keys written, in the file's order
    QStringList refused; // keys left alone: not synchronised, or of the wrong kind
};

class PreferencesImport {
public:
    PreferencesImport() = delete;

    static QString notImportedText();
    static QString olderVersionText();
    static QString successText();

    // The payload's `data` dictionary (empty when `data` is not one).
    static Result<Dict> readFile(const QString& path, const QString& passphrase);
    static PreferencesImportReport apply(const Dict& data, UserDefaults& defaults);
    static Result<PreferencesImportReport>
    importFile(const QString& path, const QString& passphrase, UserDefaults& defaults);
};

} // namespace sv
