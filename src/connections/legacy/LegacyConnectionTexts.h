#pragma once

// The texts of the older connection pane: its table, the edit sheets and their forms, the test,
// shortcut and rename sheets, and the export and import of one connection.

#include <QString>

namespace sv::legacytexts {

inline QString paneTitle() {
    return QStringLiteral("Connection");
}
inline QString newConnectionName() {
    return QStringLiteral("New Connection");
}
inline QString noConnectionsRow() {
    return QStringLiteral("No connections yet");
}
inline QString helpText() {
    return QStringLiteral("Create a connection with the + button below to start uploading.");
}
inline QString defaultLabel() {
    return QStringLiteral("Default");
}
inline QString defaultRowTitle(const QString& name) {
    return QStringLiteral("%1 \u2014 Default").arg(name);
}
inline QString ok() {
    return QStringLiteral("OK");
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
inline QString done() {
    return QStringLiteral("Done");
}
inline QString close() {
    return QStringLiteral("Close");
}

// Table.
inline QString noMoreConnections() {
    return QStringLiteral("No more connections available.");
}
inline QString deleteQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete the selected connection (%1)?")
        .arg(name);
}
inline QString promotedTitle() {
    return QStringLiteral("You deleted the current default connection.");
}
inline QString promotedText() {
    return QStringLiteral("Skyvessel automatically promoted the first connection in your list to "
                          "the new default connection.");
}
inline QString deleteFailed() {
    return QStringLiteral("The connection could not be deleted.");
}

// Validation.
inline QString missingTitle() {
    return QStringLiteral("Required credentials are missing.");
}
inline QString missingScp() {
    return QStringLiteral("Please enter all required information for SCP over SSH.");
}
inline QString missingAzure() {
    return QStringLiteral("Please enter all required information for Azure Blob Storage.");
}
inline QString missingS3() {
    return QStringLiteral("Please enter all required information for Amazon S3.");
}
inline QString missingGeneral() {
    return QStringLiteral("Please enter all required information for this connection.");
}
inline QString missingRackspace() {
    return QStringLiteral("Please enter all required information for Rackspace Cloud Files.");
}
inline QString missingCloud() {
    return QStringLiteral("Please enter all required information for Skyvessel Cloud.");
}
inline QString sasFormatTitle() {
    return QStringLiteral("The SAS Token is not in the correct format.");
}
inline QString sasFormatText() {
    return QStringLiteral("Please use a SAS Token starting with ?, no SAS Service URL.");
}
inline QString accountFormatTitle() {
    return QStringLiteral("The Storage Account is not in the correct format.");
}
inline QString accountFormatText() {
    return QStringLiteral("Please enter the Storage Account without any scheme, e.g. https://");
}

// Actions.
inline QString uploadingProviderTitle() {
    return QStringLiteral("Unable to change provider right now");
}
inline QString uploadingProviderText() {
    return QStringLiteral("Skyvessel is currently uploading files. Please wait until all uploads "
                          "are finished before you try to change the provider.");
}
inline QString uploadingDefaultTitle() {
    return QStringLiteral("Unable to change default connection right now");
}
inline QString uploadingDefaultText() {
    return QStringLiteral("Skyvessel is currently uploading files. Please wait until all uploads "
                          "are finished before you try to change the default connection.");
}
inline QString privateKeyPlaceholder() {
    return QStringLiteral("Private key..");
}
inline QString publicKeyPlaceholder() {
    return QStringLiteral("Public key..");
}
inline QString selectPrivateKey() {
    return QStringLiteral("Select Private Key");
}
inline QString selectPublicKey() {
    return QStringLiteral("Select Public Key");
}
inline QString selectPrivateKeyMessage() {
    return QStringLiteral("Select the private key file you want to use for this connection");
}
inline QString selectPublicKeyMessage() {
    return QStringLiteral("Select the public key file you want to use for this connection");
}
inline QString privateKeyUnreadable() {
    return QStringLiteral("Unable to access private key.");
}
inline QString publicKeyUnreadable() {
    return QStringLiteral("Unable to access public key.");
}
inline QString keyFileUnreadable(const QString& path) {
    return QStringLiteral("The file \"%1\" cannot be read.").arg(path);
}
inline QString testStarting() {
    return QStringLiteral("Starting test, please wait...");
}
inline QString driveHint() {
    return QStringLiteral("Skyvessel is able to use Google Drive as storage for your uploads.\n"
                          "Sign in to allow Skyvessel to upload to your Google Drive.");
}
inline QString helpArticlePath() {
    return QStringLiteral("/set-up-an-upload-connection/quick-start.html");
}

// Export and import.
inline QString driveRefusedTitle() {
    return QStringLiteral("Google Drive connections cannot be exported.");
}
inline QString driveRefusedText() {
    return QStringLiteral("Google Drive OAuth tokens are not meant to be shared between computers. "
                          "Please just log in to Google Drive on the computer that you would like "
                          "to use Google Drive with.");
}
inline QString cloudRefusedTitle() {
    return QStringLiteral("Skyvessel Cloud connections cannot be exported.");
}
inline QString cloudRefusedText() {
    return QStringLiteral("Skyvessel Cloud API tokens are not meant to be shared between "
                          "computers. Please just log in to Skyvessel Cloud on the computer that "
                          "you would like to use Skyvessel Cloud with.");
}
inline QString typeRefusedTitle(const QString& typeName) {
    return QStringLiteral("%1 connections cannot be exported.").arg(typeName);
}
inline QString typeRefusedText() {
    return QStringLiteral("Export it from the connection list of the settings window instead.");
}
inline QString enterEncryptionKey() {
    return QStringLiteral("You have to enter an encryption key");
}
inline QString passphrasesDiffer() {
    return QStringLiteral("The two passphrases are not the same.");
}
inline QString exportSavePanelTitle() {
    return QStringLiteral("Export Connection");
}
inline QString exportedTitle() {
    return QStringLiteral("The connection has been exported");
}
inline QString exportedText() {
    return QStringLiteral("Copy the selected file to another computer (e.g. on a USB stick "
                          "or by emailing it to yourself) to import the connection.");
}
inline QString exportFailedTitle() {
    return QStringLiteral("The connection could not be exported.");
}
inline QString importPanelTitle() {
    return QStringLiteral("Import Connection");
}
inline QString importPanelMessage() {
    return QStringLiteral(
        "Select the .skyvesselconnection file you want to import in the next step");
}
inline QString importFailed() {
    return QStringLiteral("The connection could not be imported. Please make sure the passphrase "
                          "is correct and contact the support if the problem persists.");
}
inline QString importTooOld() {
    return QStringLiteral("This connection has been exported with an older version of Skyvessel "
                          "for macOS and is not compatible with this version of Skyvessel.");
}
inline QString importedDefaultName() {
    return QStringLiteral("Imported connection");
}
inline QString exportPassphrasePrompt() {
    return QStringLiteral("Enter a passphrase to encrypt the connection file. You need it to "
                          "import the connection.");
}
inline QString importPassphrasePrompt() {
    return QStringLiteral("Enter the passphrase the connection file was encrypted with.");
}
inline QString passphrasePlaceholder() {
    return QStringLiteral("Passphrase");
}
inline QString passphraseAgainPlaceholder() {
    return QStringLiteral("Passphrase again");
}
inline QString exportButton() {
    return QStringLiteral("Export");
}
inline QString importButton() {
    return QStringLiteral("Import");
}

// Tool tips of the SCP form and the bucket field.
inline QString hostnameTip() {
    return QStringLiteral("Enter your server address in this field. It can either be a hostname, "
                          "or an IP address, and might be followed by a port number if it is "
                          "different than 22 (:port)");
}
inline QString usernameTip() {
    return QStringLiteral("Enter your SSH login username which is allowed to login to the server "
                          "given above.");
}
inline QString passwordTip() {
    return QStringLiteral("Enter either the password (keyboard-interactive authentication needs "
                          "to be enabled!) for the SSH login username given above, or the "
                          "passphrase for the private key if set in the following field.");
}
inline QString publicKeyTip() {
    return QStringLiteral("Select the path to your local public key file. Optional.");
}
inline QString privateKeyTip() {
    return QStringLiteral("Select the path to your local private key file. Optional.");
}
inline QString savePathTip() {
    return QStringLiteral("Enter the path on the server where the files should be uploaded to. "
                          "Needs to be accessible by the user given above.");
}
inline QString urlTip() {
    return QStringLiteral("Enter the URL for the path given above. This will copied to your "
                          "clipboard together with the filename when you upload a file.");
}
inline QString bucketTip() {
    return QStringLiteral("Enter your S3 bucket name, and an optional folder (e.g. "
                          "MyBucket/Subfolder)");
}

// Sheet titles.
inline QString sheetTitle(const QString& sheet) {
    if (sheet == QLatin1String("edit"))
        return QStringLiteral("Edit Connection");
    if (sheet == QLatin1String("azure"))
        return QStringLiteral("Azure Blob Storage");
    if (sheet == QLatin1String("drive"))
        return QStringLiteral("Google Drive");
    if (sheet == QLatin1String("cloud"))
        return QStringLiteral("Skyvessel Cloud");
    if (sheet == QLatin1String("test"))
        return QStringLiteral("Test Connection");
    if (sheet == QLatin1String("shortcut"))
        return QStringLiteral("Connection Shortcut");
    if (sheet == QLatin1String("rename"))
        return QStringLiteral("Rename Connection");
    if (sheet == QLatin1String("export"))
        return QStringLiteral("Export Connection");
    if (sheet == QLatin1String("import"))
        return QStringLiteral("Import Connection");
    return {};
}

// The create menu: tag, title and accessibility label of each entry.
struct CreateEntry {
    int tag;
    const char* title;
    const char* accessibleName;
};
inline const CreateEntry kCreateEntries[] = {
    {1, "SCP over SSH", "Create SCP connection"},
    {2, "Amazon S3", "Create AWS S3 connection"},
    {6, "Custom S3 API-Compliant", "Create Custom S3 API-Compliant Connection"},
    {3, "Rackspace Cloud Files", "Create Rackspace Cloud Files connection"},
    {5, "Backblaze B2", "Create Backblaze B2 connection"},
    {8, "Azure Blob Storage", "Create Azure Blob Storage connection"},
    {4, "Google Drive", "Create Google Drive connection"},
    {9, "Skyvessel Cloud", "Create Skyvessel Cloud connection"},
};

} // namespace sv::legacytexts
