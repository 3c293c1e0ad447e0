#pragma once

// The texts of the connection wizard, its page base, test sheet, chooser and success page.

#include <QString>
#include <QStringList>

namespace sv::wizardtexts {

inline QString missingCredentials() {
    return QStringLiteral("Required credentials are missing.");
}
// The labels of the empty fields, as a line below the alert's message.
inline QString fillIn(QStringList labels) {
    for (QString& label : labels) {
        label = label.trimmed();
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
    }
    return QStringLiteral("Please fill in: %1.").arg(labels.join(QStringLiteral(", ")));
}
inline QString ok() {
    return QStringLiteral("OK");
}
inline QString testingConnection() {
    return QStringLiteral("Testing connection");
}
inline QString startingTest() {
    return QStringLiteral("Starting test, please wait...");
}
inline QString failedToConnect() {
    return QStringLiteral("Failed to connect");
}
inline QString successfullyTested() {
    return QStringLiteral("Successfully tested");
}
inline QString willBeSaved() {
    return QStringLiteral("The connection will now be saved...");
}
// The progress text, an empty line, then the provider's own error.
inline QString withError(const QString& text, const QString& error) {
    return QStringLiteral("%1\n\n%2").arg(text, error);
}
inline QString noKeyForSaving() {
    return QStringLiteral("The connection could not be saved: it has no key.");
}
inline QString keyringRefused(const QString& message) {
    return QStringLiteral("The connection could not be saved: %1").arg(message);
}
inline QString storeRefused(const QString& message) {
    return QStringLiteral("The connection could not be saved: %1").arg(message);
}

inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString testAndSave() {
    return QStringLiteral("Test and Save");
}
inline QString back() {
    return QStringLiteral("Back");
}
inline QString help() {
    return QStringLiteral("Help");
}

inline QString windowTitle() {
    return QStringLiteral("New Connection");
}
inline QString chooserHeading() {
    return QStringLiteral("Add a Connection");
}
inline QString chooserSubheading() {
    return QStringLiteral("Choose where Skyvessel uploads your screenshots, recordings and files.");
}
inline QString versionFormat() {
    return QStringLiteral("Version %1 (Build %2%3)");
}
inline QString importConnection() {
    return QStringLiteral("Import Connection…");
}
inline QString importFromSync() {
    return QStringLiteral("Import from Sync Folder…");
}
inline QString scpLegacy() {
    return QStringLiteral("SCP (legacy)");
}
inline QString s3Compliant() {
    return QStringLiteral("Custom S3");
}
inline QString skyvesselCloud() {
    return QStringLiteral("Skyvessel Cloud");
}
inline QString selfHosting() {
    return QStringLiteral("Self-hosting?");
}
inline QString moreOptions() {
    return QStringLiteral("More options");
}
inline QString importTile() {
    return QStringLiteral("Import");
}
inline QString searchPlaceholder() {
    return QStringLiteral("Search connection types");
}
inline QString noMatch() {
    return QStringLiteral("No connection type matches your search.");
}
inline QString groupServers() {
    return QStringLiteral("Servers");
}
inline QString groupObjectStorage() {
    return QStringLiteral("Object Storage");
}
inline QString groupCloudDrives() {
    return QStringLiteral("Cloud Drives");
}
inline QString groupImageHosts() {
    return QStringLiteral("Image Hosts");
}
inline QString groupOwnApi() {
    return QStringLiteral("Your Own API");
}
inline QString groupImport() {
    return QStringLiteral("Set Up Elsewhere");
}

inline QString successHeading() {
    return QStringLiteral("You are all set!");
}
inline QString successLine() {
    return QStringLiteral(
        "Your connection is saved. Take a screenshot or drop a file on the tray icon to "
        "upload it.");
}
inline QString userGuide() {
    return QStringLiteral("User Guide");
}
inline QString newsletter() {
    return QStringLiteral("Newsletter");
}
inline QString community() {
    return QStringLiteral("Community");
}
inline QString close() {
    return QStringLiteral("Close");
}

} // namespace sv::wizardtexts
