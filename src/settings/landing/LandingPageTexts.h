#pragma once

// The texts of the two landing-page settings pages, their editor and their preview.

#include <QString>

namespace sv::landingpagetexts {

// ---- the Landing Page page
inline QString pageTitle() {
    return QStringLiteral("Landing Page");
}
inline QString enableLandingPages() {
    return QStringLiteral("Enable landing pages for uploads");
}
inline QString enableLandingPagesLabel() {
    return QStringLiteral("Enable or disable landing pages for uploads");
}
inline QString codePreview() {
    return QStringLiteral("Show highlighted previews of source code");
}
inline QString templateLabel() {
    return QStringLiteral("Choose between default and custom landing page template");
}
inline QString templatePopupLabel() {
    return QStringLiteral("Landing page template:");
}
inline QString defaultItem() {
    return QStringLiteral("Default");
}
inline QString customItem() {
    return QStringLiteral("Custom");
}
inline QString builtInTab() {
    return QStringLiteral("Built-in Designs");
}
inline QString customTab() {
    return QStringLiteral("Custom Designs");
}
inline QString templateName(int number) {
    return QStringLiteral("Design %1").arg(number);
}
inline QString previewButton() {
    return QStringLiteral("Preview");
}
inline QString sourceButton() {
    return QStringLiteral("Source");
}
inline QString customizeButton() {
    return QStringLiteral("Edit…");
}
inline QString renameToolTip() {
    return QStringLiteral("Rename…");
}
inline QString syncToolTip() {
    return QStringLiteral("Sync…");
}
inline QString renameButton() {
    return QStringLiteral("Rename");
}
inline QString syncButton() {
    return QStringLiteral("Sync");
}
inline QString help() {
    return QStringLiteral("Help");
}
inline QString community() {
    return QStringLiteral("More designs…");
}

// ---- rename
inline QString renameQuestion() {
    return QStringLiteral("Enter a name for the custom landing page design:");
}
inline QString save() {
    return QStringLiteral("Save");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString defaultCustomName(qint64 index) {
    return QStringLiteral("Custom Design %1").arg(index + 1);
}

// ---- sync menu
inline QString notSignedIn() {
    return QStringLiteral("Cannot synchronize landing page: This computer does not seem to be logged in "
                          "to iCloud.");
}
inline QString close() {
    return QStringLiteral("Close");
}
inline QString lastSyncedPending() {
    return QStringLiteral("Last synced: …");
}
inline QString lastSynced(const QString& when) {
    return QStringLiteral("Last synced: %1").arg(when);
}
inline QString lastSyncedNever() {
    return QStringLiteral("Last synced: Never");
}
inline QString loadFromSync() {
    return QStringLiteral("Load from Sync Folder");
}
inline QString saveToSync() {
    return QStringLiteral("Save to Sync Folder");
}

// ---- editor
inline QString editorTitle(const QString& name) {
    return QStringLiteral("Edit %1").arg(name);
}
inline QString olderEditorTitle() {
    return QStringLiteral("Edit Custom Landing Page");
}
inline QString reset() {
    return QStringLiteral("Reset");
}
inline QString saveAndClose() {
    return QStringLiteral("Save and Close");
}
inline QString syncLabel() {
    return QStringLiteral("This design is synchronized with your other computers when saved.");
}
inline QString previewHeading() {
    return QStringLiteral("Preview");
}
inline QString previewUnavailable() {
    return QStringLiteral("The preview is not available: the web view could not be loaded.");
}
inline QString designNotSaved(const QString& reason) {
    return QStringLiteral("The design could not be saved: %1").arg(reason);
}
inline QString pictureNotSaved(const QString& reason) {
    return QStringLiteral("The design was saved, but its preview picture could not be: %1")
        .arg(reason);
}
inline QString noPicture() {
    return QStringLiteral("the preview has not been drawn yet.");
}

// ---- the older pane
inline QString enableSwitch() {
    return QStringLiteral("Enable landing pages");
}
inline QString designChoiceLabel() {
    return QStringLiteral("Choose between default and custom landing page");
}
inline QString defaultDesign() {
    return QStringLiteral("Default design");
}
inline QString customDesign() {
    return QStringLiteral("Custom design");
}
inline QString previewDesign() {
    return QStringLiteral("Preview");
}
inline QString editDesign() {
    return QStringLiteral("Edit Design…");
}
inline QString legacyFile() {
    return QStringLiteral("Show Design File");
}
inline QString themes() {
    return QStringLiteral("Download Designs");
}
inline QString generator() {
    return QStringLiteral("Landing Page Generator");
}

} // namespace sv::landingpagetexts
