#pragma once

// What still reads in a damaged history file, copied into the new history that replaces it.
// The damaged file is opened read-only and never written. Every table of the new history is
// filled in the order its references need (a tag before its rules and links, an upload before
// its links), row by row, so that a page that cannot be read loses only the rows on it: the
// copy steps over it and goes on with the rows after it.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace sv::history {

struct Salvaged {
    // The upload records copied into the new history.
    qint64 uploads = 0;
    // The damaged file's upload records that could not be read; -1 when even their number could
    // not be read.
    qint64 unreadUploads = -1;
};

// Copies what reads of the damaged file `damaged` (opened as `name`, a URI that opens it
// read-only) into `into` (a history of the current version,
// open, with nothing written into it yet) in one transaction. Files of a version older than the
// one before the current one are not copied (their records lack columns the copy would have to
// make up). Nothing copied when the file reads as no history at all.
Salvaged salvage(sqlite3* into, const QString& damaged, const QByteArray& name);

} // namespace sv::history
