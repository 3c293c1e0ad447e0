#pragma once

// Packs several files chosen together into one dated archive, so they can be uploaded as one.
// Blocks while the archive is written: call it off the main thread.

#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sv {

class ZIPHelper {
public:
    ZIPHelper() = delete;

    // "Archive-yyyy-MM-dd-HH-mm-ss.zip" for the given local time.
    static QString archiveName(const QDateTime& time);

    // Writes Archive-<now>.zip into a fresh folder of its own inside the private temporary
    // folder (two archives made in the same second share the name, never the file) and
    // answers its path. Each file becomes one deflated entry named by its last path component;
    // a folder is added with everything inside it. Names that would clash get " 2", " 3"…
    // before their extension, so every file is kept. Fails, leaving nothing behind, when a path
    // does not exist or any file cannot be read.
    static Result<QString> createZipFrom(const QStringList& paths);
};

} // namespace sv
