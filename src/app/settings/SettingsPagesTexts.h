#pragma once

// The texts of the General, Shortcuts, Permissions, Popup, Updates and Debug pages of the
// settings window, and of the survey window.

#include <QString>
#include <QStringList>

namespace sv::settingspagetexts {

// ---- General
inline QString generalTitle() {
    return QStringLiteral("General");
}
inline QString notificationsGroup() {
    return QStringLiteral("Notifications");
}
inline QString notificationsCheck() {
    return QStringLiteral("Show notifications");
}
inline QString soundLabel() {
    return QStringLiteral("Sound:");
}
inline QStringList soundItems() {
    return {QStringLiteral("No sound"), QStringLiteral("Play the default sound")};
}
inline QString behaviourGroup() {
    return QStringLiteral("Behaviour");
}
inline QString startAtLoginCheck() {
    return QStringLiteral("Start Skyvessel at login");
}
inline QString tipsCheck() {
    return QStringLiteral("Show tips in the popup");
}
inline QString largeTypeCheck() {
    return QStringLiteral("Show short links in large type");
}
inline QString helpMark() {
    return QStringLiteral("?");
}
inline QString dockIconCheck() {
    return QStringLiteral("Show upload progress on the application icon");
}
inline QString controlCheck() {
    return QStringLiteral("Let other applications control Skyvessel");
}
inline QString trackingCheck() {
    return QStringLiteral("Send anonymous usage statistics");
}
inline QString helpTitle() {
    return QStringLiteral("Help");
}
inline QString shortcutsGroup() {
    return QStringLiteral("Shortcuts");
}
inline QString moreShortcutsTitle() {
    return QStringLiteral("All Shortcuts…");
}
inline QString permissionsTitle() {
    return QStringLiteral("Permissions…");
}
inline QString extrasTitle() {
    return QStringLiteral("Updates…");
}
inline QString clipboardLabel() {
    return QStringLiteral("Upload from clipboard:");
}
inline QString recordingLabel() {
    return QStringLiteral("Screen recording:");
}
inline QString noteLabel() {
    return QStringLiteral("Compose note:");
}
inline QString cliGroup() {
    return QStringLiteral("Command-line tool");
}
inline QString cliLine() {
    return QStringLiteral("The sv command uploads files and captures the screen from a terminal.");
}
inline QString cliInstall() {
    return QStringLiteral("Install…");
}
inline QString cliUninstall() {
    return QStringLiteral("Uninstall…");
}
inline QString cliAccessibleName() {
    return QStringLiteral("Install Skyvessel CLI");
}
inline QString ffmpegGroup() {
    return QStringLiteral("FFmpeg");
}
inline QString ffmpegInstall() {
    return QStringLiteral("Install…");
}
inline QString ffmpegInstalled() {
    return QStringLiteral("Installed");
}
inline QString ffmpegMissingLine() {
    return QStringLiteral(
        "FFmpeg is free and required for GIF screen recordings and faster video conversion. "
        "It is currently not installed.");
}
inline QString ffmpegInstalledLine() {
    return QStringLiteral(
        "FFmpeg is free and required for GIF screen recordings and faster video conversion. "
        "It is already installed.");
}
inline QString cleanUpGroup() {
    return QStringLiteral("Clean up");
}
inline QString clearShortenerCacheTitle() {
    return QStringLiteral("Clear URL Shortener Cache");
}
inline QString resetControlAppsTitle() {
    return QStringLiteral("Reset Allowed Applications");
}
inline QString clearDiskCacheTitle() {
    return QStringLiteral("Clear Disk Cache…");
}
inline QString shortenerCacheCleared() {
    return QStringLiteral("The URL shortener cache has been cleared.");
}
inline QString controlAppsReset() {
    return QStringLiteral("The list of allowed external applications has been reset.");
}
inline QString clearDiskCacheQuestion() {
    return QStringLiteral("Do you really want to clear the local disk cache?");
}
inline QString clearDiskCacheInfo() {
    return QStringLiteral(
        "This will delete all upload preview images as well as failed uploads from the local cache "
        "directory.");
}
inline QString clearCacheButton() {
    return QStringLiteral("Clear Cache");
}
inline QString diskCacheCleared() {
    return QStringLiteral("The local cache directory has been cleared successfully.");
}
inline QString diskCacheListFailed() {
    return QStringLiteral("The local cache directory could not be read.");
}
inline QString installInstructionsTitle() {
    return QStringLiteral("Install Instructions for Skyvessel CLI");
}
inline QString uninstallInstructionsTitle() {
    return QStringLiteral("Uninstall Instructions for Skyvessel CLI");
}
inline QString installInstructionsText(const QString& commands) {
    return QStringLiteral("The link to the sv tool needs administrator rights in /usr/local/bin, "
                          "so Skyvessel does not "
                          "create it itself.\n\nTo install the tool, enter the following commands "
                          "in a terminal:\n\n%1")
        .arg(commands);
}
inline QString uninstallInstructionsText(const QString& commands) {
    return QStringLiteral("The link to the sv tool needs administrator rights in /usr/local/bin, "
                          "so Skyvessel does not "
                          "remove it itself.\n\nTo uninstall the tool, enter the following "
                          "commands in a terminal:\n\n%1")
        .arg(commands);
}
inline QString copyToClipboard() {
    return QStringLiteral("Copy to Clipboard");
}
inline QString close() {
    return QStringLiteral("Close");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}

// ---- Shortcuts
inline QString shortcutsTitle() {
    return QStringLiteral("Shortcuts");
}
inline QString shortcutsIntro() {
    return QStringLiteral("Click a field and press the keys. Backspace clears a shortcut.");
}
// Wayland with the desktop's global shortcuts portal: the desktop has the last word on the keys.
inline QString shortcutsDesktopNote() {
    return QStringLiteral("The desktop binds these shortcuts: it may ask you to confirm each one "
                          "or to choose other keys, and its keyboard settings change them later.");
}
// Wayland without it: the desktop's own shortcuts start the actions instead.
inline QString shortcutsCommandsNote() {
    return QStringLiteral("This desktop lets no application bind global shortcuts. Bind a "
                          "shortcut in the desktop's keyboard settings to one of these commands:");
}
inline QString copyCommandTitle() {
    return QStringLiteral("Copy");
}
inline QString connectionShortcutDescription(const QString& name) {
    return QStringLiteral("Make %1 the default connection").arg(name);
}

// ---- Permissions
inline QString permissionsPageTitle() {
    return QStringLiteral("Permissions");
}
inline QString permissionsIntro() {
    return QStringLiteral(
        "Skyvessel needs these permissions for screenshots, recordings and their overlays.");
}
inline QString permissionScreen() {
    return QStringLiteral("Screen recording");
}
inline QString permissionAccessibility() {
    return QStringLiteral("Accessibility");
}
inline QString permissionInput() {
    return QStringLiteral("Input monitoring");
}
inline QString permissionCamera() {
    return QStringLiteral("Camera");
}
inline QString permissionMicrophone() {
    return QStringLiteral("Microphone");
}
inline QString granted() {
    return QStringLiteral("Granted");
}
inline QString grant() {
    return QStringLiteral("Grant");
}
inline QString guideTitle() {
    return QStringLiteral("Guide to the required permissions");
}

// ---- Popup
inline QString popupTitle() {
    return QStringLiteral("Popup");
}
inline QString countLabel() {
    return QStringLiteral("Recent uploads shown:");
}
inline QStringList countItems() {
    return {QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"),
            QStringLiteral("100")};
}
inline QString countToolTip() {
    return QStringLiteral("Number of uploads visible in history");
}
inline QString styleLabel() {
    return QStringLiteral("Row style:");
}
inline QStringList styleItems() {
    return {QStringLiteral("Regular"), QStringLiteral("Condensed")};
}
inline QString styleToolTip() {
    return QStringLiteral("Condense upload history items in popup");
}
inline QString quickdialGroup() {
    return QStringLiteral("Quick-dial buttons");
}
inline QStringList quickdialTitles() {
    return {QStringLiteral("Compose note"),
            QStringLiteral("Capture selection"),
            QStringLiteral("Capture and annotate"),
            QStringLiteral("Framed capture"),
            QStringLiteral("Capture after countdown"),
            QStringLiteral("Screen recording"),
            QStringLiteral("Import from device")};
}
inline QString previewLabel() {
    return QStringLiteral("Preview:");
}
inline QString sampleFilename() {
    return QStringLiteral("Capture-2025-01-22.mov");
}

// ---- Updates
inline QString updatesTitle() {
    return QStringLiteral("Updates");
}
inline QString versionFormat() {
    return QStringLiteral("%1%2 (Build %3)");
}
inline QString releasePrefix() {
    return QStringLiteral("Release ");
}
inline QString updatesLine() {
    return QStringLiteral(
        "Skyvessel is updated by your system's package manager together with your other software: "
        "install the newest package from the Skyvessel package source, or run your system's "
        "software update.");
}

// ---- Debug
inline QString debugTitle() {
    return QStringLiteral("Debug");
}
inline QString keepRecordingsCheck() {
    return QStringLiteral("Keep the working files of screen recordings");
}
inline QString ignoreReadyCheck() {
    return QStringLiteral("Log the recording stream's sample flow");
}
inline QString horizonCheck() {
    return QStringLiteral("Enable Horizon");
}
inline QString keepScreenshotCheck() {
    return QStringLiteral("Keep screenshots at full resolution");
}
inline QString debugWindowsHint() {
    return QStringLiteral("Ctrl+Shift+D shows the window buttons.");
}
inline QStringList debugWindowTitles() {
    return {QStringLiteral("Diagnostics"),
            QStringLiteral("Welcome (upgrade)"),
            QStringLiteral("Recording stop help"),
            QString(),
            QStringLiteral("Screen capture permission"),
            QStringLiteral("Survey"),
            QStringLiteral("About"),
            QStringLiteral("Agreement"),
            QStringLiteral("Pixelation help"),
            QStringLiteral("Wizard success")};
}

} // namespace sv::settingspagetexts
