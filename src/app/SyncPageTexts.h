#pragma once

// The texts of the Sync page of the settings window and of the preferences export.

#include <QString>

namespace sv::syncpagetexts {

inline QString enterPassphrase() {
    return QStringLiteral("Please enter a passphrase to encrypt the settings file.");
}
inline QString savePanelTitle() {
    return QStringLiteral("Export Preferences");
}
inline QString exportFailed() {
    return QStringLiteral("The preferences could not be exported.");
}
inline QString writeFailed(const QString& path, const QString& reason) {
    return QStringLiteral("The file %1 could not be written: %2").arg(path, reason);
}
inline QString exportedTitle() {
    return QStringLiteral("Preferences have been exported!");
}
inline QString exportedText(const QString& path) {
    return QStringLiteral("Copy the selected file to another computer to import the preferences. "
                          "The file has been exported to:\n\n%1")
        .arg(path);
}

} // namespace sv::syncpagetexts
