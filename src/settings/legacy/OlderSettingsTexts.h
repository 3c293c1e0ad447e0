#pragma once

// The texts of the older tool-bar settings window and of its general pane.

#include <QString>

namespace sv::oldersettingstexts {

// ---- window

// The window title of each tag, 0 to 6.
inline QString paneTitle(int tag) {
    switch (tag) {
    case 0: return QStringLiteral("Preferences");
    case 1: return QStringLiteral("Connection");
    case 2: return QStringLiteral("Uploads");
    case 3: return QStringLiteral("Screen Capture");
    case 4: return QStringLiteral("Landing page");
    case 5: return QStringLiteral("Sync");
    case 6: return QStringLiteral("Mirror");
    default: return {};
    }
}
// The label of each tool-bar item.
inline QString itemLabel(int tag) {
    return tag == 0 ? QStringLiteral("General") : paneTitle(tag);
}
inline QString helpLabel() {
    return QStringLiteral("Help");
}

// ---- general pane

inline QString filenamesCheck() {
    return QStringLiteral("Keep original file names");
}
inline QString monochromeCheck() {
    return QStringLiteral("Monochrome tray icon");
}
inline QString shortenerCheck() {
    return QStringLiteral("Shorten links");
}
inline QString launchAtLoginSwitch() {
    return QStringLiteral("Launch at Login");
}
inline QString notificationsSwitch() {
    return QStringLiteral("Enable notifications");
}
inline QString tipsTricksSwitch() {
    return QStringLiteral("Show tips and tricks");
}
inline QString clipboardShortcutLabel() {
    return QStringLiteral("Upload from Clipboard:");
}
inline QString recordingShortcutLabel() {
    return QStringLiteral("Start Screen Recording:");
}
inline QString noteShortcutLabel() {
    return QStringLiteral("Compose Note:");
}
inline QString clipboardShortcutAccessible() {
    return QStringLiteral("Upload from Clipboard shortcut");
}
inline QString recordingShortcutAccessible() {
    return QStringLiteral("Start Screen Recording shortcut");
}
inline QString noteShortcutAccessible() {
    return QStringLiteral("Compose Note shortcut");
}
inline QString cliLine() {
    return QStringLiteral("Command-line tool:");
}
inline QString installCli() {
    return QStringLiteral("Install CLI");
}
inline QString uninstallCli() {
    return QStringLiteral("Uninstall CLI");
}
inline QString cliHelpLabel() {
    return QStringLiteral("About the command-line tool");
}
inline QString close() {
    return QStringLiteral("Close");
}

// The tool's sheets; FOLDER is the folder it goes to, PATH the installed file.
inline QString createFolderLog(const QString& folder, const QString& error) {
    return QStringLiteral("Error while creating %1: %2").arg(folder, error);
}
inline QString createFolderFailed(const QString& folder) {
    return QStringLiteral("Failed to create directory %1").arg(folder);
}
inline QString installed() {
    return QStringLiteral("The Skyvessel CLI has been successfully installed.");
}
inline QString installedText(const QString& path) {
    return QStringLiteral("The CLI is available at %1. Make sure this directory is in your PATH "
                          "environment variable.")
        .arg(path);
}
inline QString installFailed() {
    return QStringLiteral("Failed to install the Skyvessel CLI");
}
inline QString installFailedText(const QString& folder, const QString& path, const QString& error) {
    return QStringLiteral("Please make sure %1 does exist and is writable for the current user.\n\n%2\n\n%3")
        .arg(folder, path, error);
}
inline QString uninstalled() {
    return QStringLiteral("The Skyvessel CLI has been successfully uninstalled.");
}
inline QString uninstallFailed(const QString& path, const QString& error) {
    return QStringLiteral("Failed to uninstall the Skyvessel CLI at\n\n%1\n\n%2").arg(path, error);
}

inline QString helpMark() {
    return QStringLiteral("?");
}

} // namespace sv::oldersettingstexts
