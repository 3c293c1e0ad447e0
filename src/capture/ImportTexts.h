#pragma once

// The texts of the import-from-device window.

#include <QString>

namespace sv::importtexts {

inline QString windowTitle() {
    return QStringLiteral("Import from Device");
}
inline QString hint() {
    return QStringLiteral("Copy a photo or a scanned document on your phone or in its companion "
                          "app, then press Import — or drop a picture or a PDF here.");
}
inline QString importTitle() {
    return QStringLiteral("Import");
}
inline QString saveTitle() {
    return QStringLiteral("Save…");
}
inline QString uploadTitle() {
    return QStringLiteral("Upload");
}
inline QString clearTitle() {
    return QStringLiteral("Clear");
}
inline QString savePanelTitle() {
    return QStringLiteral("Save Imported File");
}
inline QString nothingToImport() {
    return QStringLiteral("The clipboard holds neither a picture nor a PDF document.");
}
inline QString nothingToImportText() {
    return QStringLiteral("Copy a photo or a scan first, then press Import again.");
}
inline QString writeFailed() {
    return QStringLiteral("The imported file could not be written.");
}

} // namespace sv::importtexts
