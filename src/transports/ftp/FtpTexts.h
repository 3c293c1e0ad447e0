#pragma once

// Every text the FTP upload branch shows or logs, in one place.

#include <QString>

namespace sv::ftptexts {

inline QString alertTitle() {
    return QStringLiteral("Unable to upload file to FTP server");
}
inline QString connectFailed() {
    return QStringLiteral("The connection to the FTP server could not be established. Check log "
                          "files for more details.");
}
inline QString directoryFailed() {
    return QStringLiteral("Directory specified under 'path' not found or accessible");
}
inline QString landingPageDirectoryFailed() {
    return QStringLiteral("Uploading the file has failed. Creating the landing page directory was "
                          "not successful. Check log files for details.");
}
inline QString landingPageFailed() {
    return QStringLiteral("Uploading the file has failed. Creating the landing page was not "
                          "successful. Check log files for details.");
}
inline QString transferFailed() {
    return QStringLiteral("Uploading the file has failed. Check log files for details.");
}

inline QString stagingCopyText() {
    return QStringLiteral("The file could not be copied into Skyvessel's folder for the upload. "
                          "Please make sure there is enough free disk space and try again.");
}

inline QString logError(const QString& detail) {
    return QStringLiteral("FTP Error: %1").arg(detail);
}
inline QString logCreatingLevel(const QString& path) {
    return QStringLiteral("Creating dir because it does not seem to exist: %1").arg(path);
}

} // namespace sv::ftptexts
