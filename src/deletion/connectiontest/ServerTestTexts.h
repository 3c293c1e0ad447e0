#pragma once

// Every sentence the server connection tests report, in one place.

#include "transports/ftp/FtpTexts.h"

#include <QString>

namespace sv::servertexts {

inline QString cannotResolve(const QString& hostname) {
    return QStringLiteral("Skyvessel cannot resolve %1, make sure the hostname is correct.")
        .arg(hostname);
}
inline QString olderNotConnected() {
    return QStringLiteral("Skyvessel was unable to connect to the given server. Make sure the "
                          "hostname/IP is correct, and you specified the correct SSH port (if "
                          "other than 22)");
}
inline QString hostKeyUnverifiable(const QString& host) {
    return QStringLiteral("Skyvessel was unable to validate the host key of %1, so nothing was "
                          "sent to it. Check the log files for more information.")
        .arg(host);
}
inline QString olderPasswordEmpty() {
    return QStringLiteral("Unable to authenticate with server using password authentication.");
}
inline QString olderNotAuthorised(bool keyMode) {
    return QStringLiteral("Skyvessel was unable to authenticate with the given server. %1")
        .arg(keyMode ? QStringLiteral("Make sure you supplied the correct SSH key pair in the "
                                      "settings, and public key authentication is enabled on "
                                      "the server")
                     : QStringLiteral("Make sure you supplied the correct SSH password in the "
                                      "settings, and keyboard-interactive/password "
                                      "authentication is enabled on the server."));
}
inline QString noOfferedMethod() {
    return QStringLiteral("Skyvessel detected that the given server does not offer any of the "
                          "required authentication methods (keyboard-interactive, password, "
                          "publickey) - please update your SSH server configuration!");
}
inline QString uploadFailed() {
    return QStringLiteral("Unable to upload file to server. Please make sure the given directory "
                          "exists and given user is allowed to create a file in that directory.");
}
inline QString cannotConnect(const QString& hostname) {
    return QStringLiteral("Skyvessel cannot connect to %1, make sure the hostname is correct.")
        .arg(hostname);
}
inline QString passwordEmpty() {
    return QStringLiteral(
        "Unable to authenticate with server using password authentication (password empty).");
}
inline QString notAuthenticated() {
    return QStringLiteral("Unable to authenticate with server: Please validate username and "
                          "credentials and check the log file for more details.");
}
inline QString sftpUnavailable() {
    return QStringLiteral("Unable to initialize SFTP subsystem. Please try SCP.");
}
inline QString folderNotCreated(const QString& path) {
    return QStringLiteral("Unable to create the target directory on the server: %1.\n\nPlease "
                          "make sure the parent directory exists and given user is allowed to "
                          "create a folder in that directory.")
        .arg(path);
}
inline QString ftpFailed() {
    return QStringLiteral("Skyvessel was unable to upload the test file to the FTP server.");
}
inline QString ftpNotConnected() {
    return QStringLiteral("Connection or authentication failed. Check log files for details");
}
// The same words as the upload's.
inline QString ftpNoFolder() {
    return ftptexts::directoryFailed();
}
inline QString ftpUploadFailed() {
    return ftptexts::transferFailed();
}

} // namespace sv::servertexts
