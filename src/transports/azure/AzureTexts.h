#pragma once

// Every text the Azure upload branch shows or logs, in one place.

#include <QString>

namespace sv::azuretexts {

inline QString alertTitle() {
    return QStringLiteral("Unable to upload file to Azure");
}
inline QString connectFailed() {
    return QStringLiteral("Skyvessel was unable to connect to Azure with the given credentials");
}
inline QString stagingCopyText() {
    return QStringLiteral("The file could not be copied into Skyvessel's folder for the upload. "
                          "Please make sure there is enough free disk space and try again.");
}
inline QString logConnectFailed(const QString& error) {
    return QStringLiteral("Failed to connect to Azure: %1").arg(error);
}
inline QString logUploadFailed(const QString& error) {
    return QStringLiteral("Failed to upload to Azure: %1").arg(error);
}

} // namespace sv::azuretexts
