#pragma once

// Every sentence the connection tests of the image hosts, the user-defined HTTP API, the
// service clients and WeTransfer report, in one place.

#include <QString>

namespace sv::providertesttexts {

// The image hosts' failure, with the host's public name ("ImgBB", "vgy.me", "Lensdump").
inline QString imageHostFailed(const QString& host) {
    return QStringLiteral("Skyvessel cannot connect to %1, make sure the API Key is correct.")
        .arg(host);
}
inline QString customApiFailed(const QString& message) {
    return QStringLiteral("Skyvessel cannot upload a file with the custom API:\n%1").arg(message);
}

inline QString bunnyFailed(const QString& message) {
    return QStringLiteral("Skyvessel cannot connect to Bunny, make sure the Access Key (Password) "
                          "is correct: %1")
        .arg(message);
}
inline QString koofrFailed(const QString& message) {
    return QStringLiteral(
               "Skyvessel cannot connect to Koofr, make sure the app password is correct: %1")
        .arg(message);
}
inline QString kdriveFailed(const QString& message) {
    return QStringLiteral("Skyvessel cannot connect to kDrive, make sure the API token is correct "
                          "and it has the \"drive\" scope: %1")
        .arg(message);
}
inline QString horizonFailed(const QString& message) {
    return QStringLiteral(
               "Skyvessel cannot connect to Horizon, make sure the API Key is correct: %1")
        .arg(message);
}
inline QString horizonValidated() {
    return QStringLiteral("Skyvessel was successfully able to validate the API key.");
}

inline QString weTransferNotConnected() {
    return QStringLiteral(
        "Skyvessel was unable to connect to WeTransfer with the given credentials");
}
inline QString weTransferNotUploaded() {
    return QStringLiteral(
        "Skyvessel was unable to upload to WeTransfer with the given credentials");
}

// The remote name of the image hosts' and the HTTP API's test image.
inline QString testImageName() {
    return QStringLiteral("Skyvessel-Test-Connection.png");
}

} // namespace sv::providertesttexts
