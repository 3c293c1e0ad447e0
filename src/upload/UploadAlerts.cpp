#include "upload/UploadAlerts.h"

#include "platform/UserDefaults.h"

namespace sv::uploadalerts {

static Alert make(const char* id, QString title, QString text, QStringList buttons = {},
                  AlertStyle style = AlertStyle::Warning) {
    Alert a;
    a.identifier = QString::fromLatin1(id);
    a.title = std::move(title);
    a.text = std::move(text);
    a.buttons = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : std::move(buttons);
    a.style = style;
    return a;
}

Alert noConnection() {
    return make("upload.noConnection",
                QStringLiteral("You have not yet created a connection to upload files with."),
                QStringLiteral("Open the connection preferences to get started with Skyvessel for Linux."),
                {QStringLiteral("Cancel"), QStringLiteral("Open Preferences")},
                AlertStyle::Informational);
}

Alert missingCredentials() {
    return make("upload.missingCredentials", QStringLiteral("Required credentials are missing."),
                QStringLiteral("It seems you have not yet entered all required information in the "
                               "Connection preferences."));
}

Alert noInternet() {
    return make("upload.noInternet",
                QStringLiteral("There seems to be no Internet connection available right now."),
                QStringLiteral("Skyvessel requires a working Internet connection to upload files."));
}

Alert missingFile(bool recording) {
    if (recording)
        return make("upload.recordingMissing",
                    QStringLiteral("Skyvessel was unable to convert the screen recording to a GIF"),
                    QStringLiteral("Please make sure you followed the steps in the User Guide, and "
                                   "FFmpeg is installed."));
    return make("upload.fileMissing",
                QStringLiteral("Upload failed because the file does not exist anymore"),
                QStringLiteral("Make sure Skyvessel is allowed to read the file to be uploaded."));
}

Alert archiveFailed() {
    return make("upload.archiveFailed",
                QStringLiteral("Skyvessel was unable to zip the folder. Please check log files for more "
                               "information."),
                QStringLiteral("This should not happen, sorry about that. Please feel free to contact us "
                               "about this."));
}

Alert markitdownNotFound(const QString& extension) {
    return make("upload.markitdownNotFound",
                QStringLiteral("Skyvessel did not find \"markitdown\" on this computer"),
                QStringLiteral("Please make sure you have installed \"markitdown\" and try again, or "
                               "disable Markdown conversion in the upload preferences."),
                {QStringLiteral("Upload as .%1").arg(extension), QStringLiteral("Cancel")});
}

Alert markitdownFailed(const QString& extension) {
    return make("upload.markitdownFailed",
                QStringLiteral("Skyvessel could not convert the file to Markdown"),
                QStringLiteral("\"markitdown\" was unable to convert the file to Markdown. Please try "
                               "again, or disable Markdown conversion in the upload preferences."),
                {QStringLiteral("Upload as .%1").arg(extension), QStringLiteral("Cancel")});
}

Alert decryptionScriptUnreadable() {
    return make("upload.decryptionScript", QStringLiteral("An internal error occurred"),
                QStringLiteral("File encryption is enabled for uploads, but the decryption script for "
                               "the landing page could not be loaded. Please reach out to support of "
                               "this error persists."));
}

Alert templateWithoutDownloadButton() {
    return make("upload.templateInvalid",
                QStringLiteral("Landing Page is invalid for encrypted uploads"),
                QStringLiteral("The landing page template does not contain an a[id=download-button] "
                               "element. Please refer to the User Guide for the landing page "
                               "requirements when using encrypted uploads"),
                {QStringLiteral("OK"), QStringLiteral("User Guide")});
}

Alert encryptionFailed() {
    return make("upload.encryptionFailed", QStringLiteral("An internal error occurred"),
                QStringLiteral("File encryption is enabled for uploads, but the encryption failed for "
                               "the given file. Please reach out to support of this error persists."));
}

Alert conversionWriteFailed(const QString& detail) {
    return make("upload.conversionWriteFailed",
                QStringLiteral("Skyvessel could not prepare the file for uploading"),
                QStringLiteral("The converted file could not be written: %1").arg(detail));
}

Alert noBranch(const QString& uploadMethod) {
    return make("upload.noBranch", QStringLiteral("Unable to upload file"),
                QStringLiteral("Uploading to connections of the type \"%1\" is not available in this "
                               "version of Skyvessel.")
                    .arg(uploadMethod));
}

QString encryptionUserGuideUrl() {
    QString base = UserDefaults::standard().stringForKey(QStringLiteral("userGuideBaseUrl"));
    if (base.isEmpty())
        base = QStringLiteral("https://skyvessel.app");
    return base + QStringLiteral("/how-to/how-to-use-upload-encryption.html#custom-landing-pages");
}

} // namespace sv::uploadalerts
