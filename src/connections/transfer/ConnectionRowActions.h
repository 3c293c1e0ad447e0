#pragma once

// The connection list's row actions "Export…" and "Synchronize…" for the selected rows, and the
// wizard sidebar's import from the sync folder. The application installs the export file's
// encoding at start (this library does not link it); until then the actions end with the export
// error alert.

#include "connections/transfer/ConnectionTransfer.h"

#include <QString>
#include <QStringList>

namespace sv::connectionrowactions {

void setEncoder(ConnectionTransfer::Encoder encode);

// `keys` are the selected rows' connection keys (the first is taken); `window` is the name of
// the window the alerts and panels belong to.
void exportSelected(const QStringList& keys, const QString& window = {},
                    ConnectionTransfer::Done done = {});
void shareSelected(const QStringList& keys, const QString& window = {},
                   ConnectionTransfer::Done done = {});
// The shared connections to choose from; the chosen file goes to the wizard's file import.
void importFromSyncFolder(const QString& window = {});

} // namespace sv::connectionrowactions
