#pragma once

// Replacing a whole file as one step: the bytes go to a hidden file beside the destination, are
// flushed to disk, and the file is renamed over the destination. A reader (another process, a
// folder-sync tool) sees the old file or the new one, never a part; a failure leaves the old file
// as it was and removes the hidden one.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv {

Status writeFileAtomically(const QString& path, const QByteArray& bytes, int mode = 0600);

} // namespace sv
