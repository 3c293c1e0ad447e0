#pragma once

// The texts of the Connections settings page, its row view, its sheets and its upload
// preferences panel.

#include <QString>

namespace sv::connlisttexts {

inline QString noRow() {
    return QStringLiteral("No more connections available.");
}
inline QString connectionGone() {
    return QStringLiteral("The connection no longer exists.");
}
inline QString uploadingTitle() {
    return QStringLiteral("Unable to change default connection right now");
}
inline QString uploadingText() {
    return QStringLiteral("Skyvessel is currently uploading files. Please wait until all uploads "
                          "are finished before you try to change the default connection.");
}
inline QString deleteQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete the selected connection (%1)?")
        .arg(name);
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString deleteButton() {
    return QStringLiteral("Delete");
}
inline QString save() {
    return QStringLiteral("Save");
}
inline QString reset() {
    return QStringLiteral("Reset");
}
inline QString deleteFailed() {
    return QStringLiteral("The connection could not be deleted.");
}
inline QString promotedTitle() {
    return QStringLiteral("You deleted the current default connection.");
}
inline QString promotedText() {
    return QStringLiteral("Skyvessel automatically promoted the first connection in your list to "
                          "the new default connection.");
}
inline QString cannotDuplicate(const QString& kind) {
    return QStringLiteral("%1 connections cannot be duplicated.").arg(kind);
}
inline QString copyName(const QString& name) {
    return QStringLiteral("%1 (Copy)").arg(name);
}
inline QString duplicateFailed() {
    return QStringLiteral("The connection could not be duplicated.");
}

// The page.
inline QString pageTitle() {
    return QStringLiteral("Connections");
}
inline QString filterTooltip() {
    return QStringLiteral("Filter connections");
}
inline QString filterTitle() {
    return QStringLiteral("Filter");
}
inline QString filterShowInChooser() {
    return QStringLiteral("Only Connections Shown in Chooser");
}
inline QString addConnection() {
    return QStringLiteral("Add Connection…");
}
inline QString help() {
    return QStringLiteral("Help");
}
inline QString defaultLabel() {
    return QStringLiteral("Default");
}
inline QString moreTooltip() {
    return QStringLiteral("More…");
}
inline QString credentialsTooltip() {
    return QStringLiteral("Credentials…");
}
inline QString preferencesTooltip() {
    return QStringLiteral("Upload preferences…");
}
inline QString autoDeletionTooltip() {
    return QStringLiteral("Automatically deletion of uploaded files is enabled");
}
inline QString defaultTooltip() {
    return QStringLiteral("Default connection");
}

// The symbols of the row's badges and controls.
inline QString autoDeletionSymbol() {
    return QStringLiteral("trash");
}
inline QString defaultSymbol() {
    return QStringLiteral("checkmark.circle.fill");
}
inline QString preferencesSymbol() {
    return QStringLiteral("doc");
}
inline QString credentialsSymbol() {
    return QStringLiteral("lock.fill");
}
inline QString moreSymbol() {
    return QStringLiteral("ellipsis.circle");
}

// The row menu, in its order.
inline QString menuEdit() {
    return QStringLiteral("Edit Connection…");
}
inline QString menuRename() {
    return QStringLiteral("Rename…");
}
inline QString menuMakeDefault() {
    return QStringLiteral("Make Default");
}
inline QString menuPreferences() {
    return QStringLiteral("Upload Preferences…");
}
inline QString menuShortcut() {
    return QStringLiteral("Shortcut…");
}
inline QString menuShowInChooser() {
    return QStringLiteral("Show in Connection Chooser");
}
inline QString menuDuplicate() {
    return QStringLiteral("Duplicate");
}
inline QString menuExport() {
    return QStringLiteral("Export…");
}
inline QString menuShare() {
    return QStringLiteral("Share via Sync Folder…");
}
inline QString menuDelete() {
    return QStringLiteral("Delete…");
}

// The sheets.
inline QString renameTitle() {
    return QStringLiteral("Rename Connection");
}
inline QString shortcutTitle() {
    return QStringLiteral("Connection Shortcut");
}
inline QString shortcutExplanation() {
    return QStringLiteral("Pressing the shortcut anywhere makes this connection the default one.");
}
inline QString preferencesTitle(const QString& name) {
    return QStringLiteral("Upload Preferences (%1)").arg(name);
}
inline QString prefRandomize() {
    return QStringLiteral("File name:");
}
inline QString prefHash() {
    return QStringLiteral("Append file hash:");
}
inline QString prefLandingPage() {
    return QStringLiteral("Landing page:");
}
inline QString prefDesign() {
    return QStringLiteral("Landing page design:");
}
inline QString prefShortener() {
    return QStringLiteral("URL shortener:");
}
inline QString prefEncryption() {
    return QStringLiteral("Encryption:");
}
inline QString prefDeletionType() {
    return QStringLiteral("Automatic deletion:");
}
inline QString prefDeletionDays() {
    return QStringLiteral("Delete after:");
}
inline QString prefFilename() {
    return QStringLiteral("File Name Pattern…");
}
inline QString noFilenameKey() {
    return QStringLiteral("Invalid current connection key, cannot edit custom filename settings…");
}

inline QString endedDriveTitle() {
    return QStringLiteral("This Google Drive connection can only be deleted.");
}
inline QString endedDriveText() {
    return QStringLiteral("It uses an older way of signing in to Google Drive that no longer "
                          "works. Add a new Google Drive connection from the wizard and delete "
                          "this one.");
}

} // namespace sv::connlisttexts
