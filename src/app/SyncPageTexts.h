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
inline QString savePanelUnavailable() {
    return QStringLiteral("The file could not be chosen, so nothing was exported. Try Export "
                          "Preferences… again.");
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

inline QString pageTitle() {
    return QStringLiteral("Sync");
}
inline QString syncFolderLabel() {
    return QStringLiteral("Sync folder:");
}
inline QString noSyncFolder() {
    return QStringLiteral("No sync folder chosen");
}
inline QString chooseSyncFolder() {
    return QStringLiteral("Choose…");
}
inline QString chooseSyncFolderTitle() {
    return QStringLiteral("Choose the Sync Folder");
}
inline QString optOutTitle() {
    return QStringLiteral("Opt out of upload history synchronization");
}
inline QString historyOptedOut() {
    return QStringLiteral("Upload history is not synchronized through the sync folder.");
}
inline QString historySynced() {
    return QStringLiteral("Upload history is synchronized through the sync folder.");
}
inline QString databaseVersion(const QString& version) {
    return QStringLiteral("\n\nDatabase version: %1. To synchronize the upload history with other "
                          "devices, make sure they are using an app version with the same "
                          "database version.")
        .arg(version);
}
inline QString notLoggedIn() {
    return QStringLiteral("The sync folder is not available on this computer. Choose it above.");
}
inline QString noConnectionsAvailable() {
    return QStringLiteral("0 Connections synchronized");
}
inline QString connectionsSynchronized(qint64 count) {
    return count == 1 ? QStringLiteral("%1 connection synchronized").arg(count)
                      : QStringLiteral("%1 connections synchronized").arg(count);
}
inline QString lastSynced(const QString& computer, const QString& when) {
    return QStringLiteral("Last synced from %1: %2").arg(computer, when);
}
inline QString neverSynced() {
    return QStringLiteral("Never synced to the sync folder.");
}
inline QString settingsRow() {
    return QStringLiteral("Preferences");
}
inline QString landingPageRow() {
    return QStringLiteral("Custom landing page");
}
inline QString connectionsRow() {
    return QStringLiteral("Shared connections");
}
inline QString push() {
    return QStringLiteral("Sync");
}
inline QString load() {
    return QStringLiteral("Load");
}
inline QString deleteConnections() {
    return QStringLiteral("Delete Connections");
}
inline QString exportPreferences() {
    return QStringLiteral("Export Preferences…");
}
inline QString importPreferences() {
    return QStringLiteral("Import Preferences…");
}
inline QString deleteQuestion() {
    return QStringLiteral(
        "Are you sure you want to delete all connections synchronized to the sync folder?");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString optOutQuestion() {
    return QStringLiteral(
        "Are you sure you want to opt-out of synchronization through the sync folder? All "
        "existing data will be irrevocably deleted from the sync folder.");
}
inline QString restartNeeded() {
    return QStringLiteral("Skyvessel needs to restart in order to apply the changes.");
}
inline QString optOutConfirm() {
    return QStringLiteral("Opt-out, delete data & restart");
}
inline QString optInQuestion() {
    return QStringLiteral("Skyvessel needs to restart to set up synchronization through the sync folder.");
}
inline QString help() {
    return QStringLiteral("Help");
}
inline QString helpMark() {
    return QStringLiteral("?");
}
inline QString restart() {
    return QStringLiteral("Restart");
}

} // namespace sv::syncpagetexts
