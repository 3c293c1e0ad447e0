#pragma once

// Archives a folder into one ZIP file, for uploads of folders. The archive holds the folder as
// "<folder name>/" and everything inside it; symbolic links are stored as links, never followed.
// A single file is archived as one entry. Blocks while the archive is written: call it off the
// main thread.

#include "platform/Error.h"

#include <QString>

namespace sv {

// Writes the archive of `source` to `destination`, which must not exist yet. On failure
// nothing is left at the destination and the error says what could not be read or written.
Status zipTo(const QString& source, const QString& destination);

} // namespace sv
