#pragma once

// Reading a connection export (`.svconn`, format version 2) into a new connection: the export's
// known fields of its type mapped onto a record, its secrets into the keyring, and the record
// appended to the stored connections under the export's key, or a fresh one when that key is
// taken or missing (history records and automatic deletion name connections by their key).
//
// A file is refused as a whole when it is larger than kMaximumFileBytes, names a type that has
// no import (the test-only "local" type included) or holds an overlong text; a field of the
// wrong kind (a number where text belongs) is left out of the record.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QList>
#include <QPair>
#include <QString>

namespace sv {

class Keyring;

struct ImportedConnection {
    Dict record;
    // Keyring accounts and their secrets, in the order they are written.
    QList<QPair<QString, QString>> secrets;
};

class ConnectionImport {
public:
    ConnectionImport() = delete;

    // What the user is told.
    static QString notImportedText();
    // A file that is no connection export (no regular file, or something else inside).
    static QString notAConnectionFileText();
    static QString olderVersionText();

    static constexpr qint64 kMaximumFileBytes = 1024 * 1024;

    // The checked export payload of the file; an Error whose message is one of the texts above
    // (the reason for the log is in the Error's info under "detail").
    static Result<Dict> readFile(const QString& path, const QString& passphrase);
    // Whether an export can be imported at all (the reason as an Error).
    static Status check(const Dict& exported);
    // The type the record gets ("cf" is the older name of "rackspace").
    static QString importedType(const Dict& exported);
    // The export's key when it has the form of a key (a UUID) and no stored connection has it,
    // else a fresh one.
    static QString keyFor(const Dict& exported);
    static bool isKeyForm(const QString& key);
    // The record and secrets of an export for a connection stored under `key`.
    static ImportedConnection fromExport(const Dict& exported, const QString& key,
                                         qint64 sortIndex);
    // Stores the secrets first, then appends the record: a keyring that refuses a secret leaves
    // the connections unchanged. A key that a stored connection has fails with kKeyTaken and
    // writes nothing.
    static constexpr int kKeyTaken = 11;
    static Status store(const ImportedConnection& connection, Keyring& keyring);
    // The steps above; the stored record.
    static Result<Dict> importFile(const QString& path, const QString& passphrase,
                                   Keyring& keyring);
};

} // namespace sv
