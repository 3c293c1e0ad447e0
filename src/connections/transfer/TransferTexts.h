#pragma once

// The texts of exporting and sharing connections: the refusals, the passphrase prompts, the save
// panel and the alerts that end an export.

#include <QList>
#include <QString>
#include <QStringList>

namespace sv::transfertexts {

struct Refusal {
    QStringList types;
    QString title;
    QString text;
};

// In the order the types are tested.
inline const QList<Refusal>& refusals() {
    static const QList<Refusal> list = {
        {{QStringLiteral("drive"), QStringLiteral("drive2")},
         QStringLiteral("Google Drive connections cannot be exported."),
         QStringLiteral("Google Drive login credentials are not meant to be shared between "
                        "computers. Please just log in to Google Drive on the computer that you "
                        "would like to use Google Drive with.")},
        {{QStringLiteral("zoho")},
         QStringLiteral("Zoho WorkDrive connections cannot be exported."),
         QStringLiteral("Zoho WorkDrive login credentials are not meant to be shared between "
                        "computers. Please just log in to Zoho WorkDrive on the computer that "
                        "you would like to use Zoho WorkDrive with.")},
        {{QStringLiteral("googlecloud")},
         QStringLiteral("Google Cloud Storage connections cannot be exported."),
         QStringLiteral("Google Cloud Storage login credentials are not meant to be shared "
                        "between computers. Please just log in to Google Cloud Storage on the "
                        "computer that you would like to use Google Cloud Storage with.")},
        {{QStringLiteral("dropbox")},
         QStringLiteral("Dropbox connections cannot be exported."),
         QStringLiteral("Dropbox login credentials are not meant to be shared between computers. "
                        "Please just log in to Dropbox on the computer that you would like to "
                        "use Dropbox with.")},
        {{QStringLiteral("pcloud")},
         QStringLiteral("pCloud connections cannot be exported."),
         QStringLiteral("pCloud login credentials are not meant to be shared between computers. "
                        "Please just log in to pCloud on the computer that you would like to use "
                        "pCloud with.")},
        {{QStringLiteral("icloud")},
         QStringLiteral("Folder connections cannot be exported."),
         QStringLiteral("A folder connection names a folder of this computer. Add a folder "
                        "connection on the computer that you want to use and choose its own "
                        "folder there.")},
        {{QStringLiteral("svcloud")},
         QStringLiteral("Skyvessel Cloud connections cannot be exported."),
         QStringLiteral("Skyvessel Cloud login credentials are not meant to be shared between "
                        "computers. Please just log in to Skyvessel Cloud on the computer that "
                        "you would like to use Skyvessel Cloud with.")},
        {{QStringLiteral("onedrive")},
         QStringLiteral("Microsoft OneDrive connections cannot be exported."),
         QStringLiteral("Microsoft OneDrive login credentials are not meant to be shared between "
                        "computers. Please just log in to Microsoft OneDrive on the computer that "
                        "you would like to use it with.")},
        {{QStringLiteral("box")},
         QStringLiteral("Box connections cannot be exported."),
         QStringLiteral("Box login credentials are not meant to be shared between computers. "
                        "Please just log in to Box on the computer that you would like to use it "
                        "with.")},
        {{QStringLiteral("flickr")},
         QStringLiteral("Flickr connections cannot be exported."),
         QStringLiteral("Flickr login credentials are not meant to be shared between computers. "
                        "Please just log in to Flickr on the computer that you would like to use "
                        "it with.")},
        {{QStringLiteral("imgur")},
         QStringLiteral("Imgur connections cannot be exported."),
         QStringLiteral("Imgur login credentials are not meant to be shared between computers. "
                        "Please just log in to Imgur on the computer that you would like to use "
                        "it with.")},
    };
    return list;
}

inline QString noConnection() {
    return QStringLiteral("No more connections available.");
}
inline QString enterPassphrase() {
    return QStringLiteral("Please enter a passphrase to continue.");
}
inline QString passphrasePrompt() {
    return QStringLiteral("Enter a passphrase to encrypt the exported file with:");
}
inline QString passphraseRepeatPrompt() {
    return QStringLiteral("Enter the passphrase again:");
}
inline QString passphrasePlaceholder() {
    return QStringLiteral("passphrase");
}
inline QString sheetTitle() {
    return QStringLiteral("Export Passphrase");
}
inline QString repeatPlaceholder() {
    return QStringLiteral("passphrase again");
}
inline QString passphrasesDiffer() {
    return QStringLiteral("The two passphrases are not the same.");
}
inline QString exportButton() {
    return QStringLiteral("Export");
}
inline QString cancelButton() {
    return QStringLiteral("Cancel");
}
inline QString savePanelTitle() {
    return QStringLiteral("Export Connection");
}
inline QString exportFailed() {
    return QStringLiteral("An error occurred while exporting the connection. Please check the "
                          "log files for more information");
}
inline QString writeFailed(const QString& path, const QString& reason) {
    return QStringLiteral("The file %1 could not be written: %2").arg(path, reason);
}
inline QString exportedTitle(const QString& name) {
    return QStringLiteral("'%1' has been exported!").arg(name);
}
inline QString exportedText(const QString& path) {
    return QStringLiteral("Copy the selected file to another computer to import the connection. "
                          "The file has been exported to:\n\n%1")
        .arg(path);
}

// Sharing through the sync folder.
inline QString notSignedIn() {
    return QStringLiteral("The sync folder is not available on this computer. Choose it in the "
                          "Sync settings first.");
}
inline QString sharedTitle() {
    return QStringLiteral("The connection has been shared through the sync folder.");
}
inline QString sharedText() {
    return QStringLiteral("You can import it on another computer via \"Add Connection\", "
                          "\"Import from Sync Folder…\".");
}
inline QString shareFailed() {
    return QStringLiteral("The connection could not be written to the sync folder. Please try "
                          "again.");
}
inline QString closeButton() {
    return QStringLiteral("Close");
}
inline QString noneShared() {
    return QStringLiteral("No connections have been shared through the sync folder yet.");
}
inline QString noneSharedText() {
    return QStringLiteral("To share a connection, open the Connections settings, click the "
                          "menu button of a connection, and choose \"Share via Sync "
                          "Folder…\"");
}
inline QString sharedListTitle() {
    return QStringLiteral("Synchronized Connections");
}
inline QString sharedListText() {
    return QStringLiteral("Please select a connection to import on this computer:");
}
inline QString importButton() {
    return QStringLiteral("Import Connection");
}
inline QString sharedUnreadable() {
    return QStringLiteral("The connection could not be read from the sync folder. Please try "
                          "again.");
}
// The shared file is in the sync folder but is refused: a symbolic link, or no regular file.
inline QString sharedIsLink() {
    return QStringLiteral("The shared connection in the sync folder is a symbolic link, so it "
                          "was not imported. Share it again from the computer it comes from.");
}
inline QString sharedNotRegular() {
    return QStringLiteral("The shared connection in the sync folder is not a regular file, so "
                          "it was not imported. Share it again from the computer it comes from.");
}

} // namespace sv::transfertexts
