#pragma once

// The tables of the upload history and their versions (PRAGMA user_version). Version 8 is
// current; a version-5 file (payload values only inside the archived payload), a version-6 file
// (no folded search columns) and a version-7 file (no synchronisation journal) are migrated in
// place when opened.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace sv::history {

inline constexpr int kCurrentVersion = 8;

// The SQL functions the history's queries call, registered on every connection:
// sv_contains(term, text…) is 1 when the term occurs in one of the texts (NULL texts never hold
// it; a NULL term gives NULL), byte for byte, with no wildcard of any kind; sv_fold(text),
// sv_extension(name) (folded) and sv_lower_extension(name) (lower case), as the store keeps them.
Status registerQueryFunctions(sqlite3* db);

// Brings the file to the current version: creates the tables in a new file, migrates a
// version-5, version-6 or version-7 file; a newer or unknown version is an error and the file is left as it is.
Status prepareSchema(sqlite3* db);

// The values a version-5 record gains from its archived payload. The string readers give a
// null QString when the payload cannot be decoded (svcEmail: the empty string).
struct PayloadValues {
    bool decoded = false;
    QVariantMap dict;

    QString string(const QString& key) const;
    bool boolean(const QString& key) const;
};
PayloadValues decodeV5Payload(const QByteArray& payload);

} // namespace sv::history
