#pragma once

// The arguments of a later start (or of the first one) that come from outside the application:
// URLs of the application's schemes, files opened with it (paths or file: URLs, as the desktop
// entry's %U hands them over) and the command-line imports.

#include <QDir>
#include <QStringList>

namespace sv::entryarguments {

// Handles the argument at `index` and those that belong with it; the number of arguments used,
// 0 when the argument is none of these.
qsizetype handle(const QStringList& arguments, qsizetype index, const QDir& base);

// The arguments without the import switches and their values (the first start schedules its
// imports itself).
QStringList withoutImports(const QStringList& arguments);

// "-importPassphrase -" and "-importPrefsPassphrase -": the passphrase is read from standard
// input, one line for each, before the arguments go anywhere.
QStringList withPassphrasesFromStandardInput(const QStringList& arguments);

} // namespace sv::entryarguments
