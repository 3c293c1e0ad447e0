#pragma once

// Reading a connection export (`.svconn`, format version 2) into a new connection: the export's
// known fields of its type mapped onto a record, its secrets into the keyring, and the record
// appended to the stored connections under a fresh key.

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
    static QString olderVersionText();

    // The export payload of the file; an Error whose message is one of the texts above (the
    // reason for the log is in the Error's info under "detail").
    static Result<Dict> readFile(const QString& path, const QString& passphrase);
    // The record and secrets of an export for a connection stored under `key`.
    static ImportedConnection fromExport(const Dict& exported, const QString& key,
                                         qint64 sortIndex);
    // Stores the secrets first, then appends the record: a keyring that refuses a secret leaves
    // the connections unchanged.
    static Status store(const ImportedConnection& connection, Keyring& keyring);
    // The three steps above with a fresh key; the stored record.
    static Result<Dict> importFile(const QString& path, const QString& passphrase,
                                   Keyring& keyring);
};

} // namespace sv
