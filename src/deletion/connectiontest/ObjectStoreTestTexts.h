#pragma once

// Every sentence the object-store connection tests report, in one place.

#include "upload/UploadContext.h"

#include <QString>

namespace sv::objecttexts {

// The S3 family's sentences, chosen by the status codes the error's description holds; a later
// match wins over an earlier one.
inline QString s3WrongRegion(const QString& display) {
    return QStringLiteral("You selected a region that is unavailable for your current location. "
                          "%1 intelligently tries to redirect your request to optimize latency. "
                          "Therefore please select a region that is nearest to your current "
                          "location.")
        .arg(display);
}
inline QString s3NotAuthenticated(const QString& display) {
    return QStringLiteral("Skyvessel was unable to authenticate with %1. Most probably, your "
                          "Access or Secret key is invalid. Please double-check your credentials.")
        .arg(display);
}
inline QString s3NoBucket(const QString& display) {
    return QStringLiteral("Skyvessel was unable to find the given %1 bucket. Most probably, your "
                          "bucket name is incorrect or misspelled. Please make sure you created a "
                          "bucket with that exact name first.")
        .arg(display);
}
inline QString s3NotConnected(const QString& display, const QString& description) {
    return QStringLiteral("Skyvessel was not able to connect to %1. Last error message received: "
                          "%2")
        .arg(display, description);
}
inline QString s3Failure(const QString& display, const QString& description) {
    QString text = s3NotConnected(display, description);
    if (description.contains(QLatin1String("301")))
        text = s3WrongRegion(display);
    if (description.contains(QLatin1String("403")))
        text = s3NotAuthenticated(display);
    if (description.contains(QLatin1String("404")))
        text = s3NoBucket(display);
    return text;
}
// The service's name when the record cannot be read as a connection of its type.
inline QString s3DisplayName(const QString& type, const ConnectionFields& fields) {
    return type == QLatin1String("customs3") ? fields.customs3Server : type;
}

inline QString refusedWithStatus(int status) {
    return QStringLiteral("The server refused the request (HTTP %1).").arg(status);
}

inline QString rackspaceAuthFailed() {
    return QStringLiteral("Skyvessel was unable to authenticate with Rackspace. Please make sure "
                          "your username and API key are correct, and you selected the correct "
                          "Rackspace region.");
}
inline QString rackspaceNoContainers() {
    return QStringLiteral("Skyvessel was unable to find any Rackspace Cloud Files containers.");
}
inline QString rackspaceCdnQueryFailed() {
    return QStringLiteral("Skyvessel was unable to query the Rackspace API for Public CDN "
                          "containers. Please try again later.");
}
inline QString rackspaceUploadFailed() {
    return QStringLiteral("Skyvessel was unable to upload the test file to Rackspace Cloud Files. "
                          "This could be due to a temporary outage. Please try again later.");
}
inline QString rackspaceMissingContainer(const QString& container) {
    return QStringLiteral("The given container '%1' does not exist in your Rackspace Cloud Files "
                          "containers.")
        .arg(container);
}
inline QString rackspaceMissingCdnContainer(const QString& container) {
    return QStringLiteral("The given container '%1' does not exist in your Rackspace Cloud Files "
                          "Public CDN containers.")
        .arg(container);
}
inline QString rackspaceCdnHint() {
    return QStringLiteral(
        "Please make sure you created a Public (CDN Enabled) container at Rackspace.");
}

inline QString azureCredentialsHint() {
    return QStringLiteral("Please make sure your credentials are still valid.");
}

inline QString b2NotAuthorised() {
    return QStringLiteral("Skyvessel was unable to authorize with Backblaze.");
}
inline QString b2Uploading() {
    return QStringLiteral("Uploading test file...");
}

} // namespace sv::objecttexts
