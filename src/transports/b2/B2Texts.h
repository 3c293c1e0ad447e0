#pragma once

// Every text the B2 client and the B2 upload branch show or return, in one place.

#include <QString>

namespace sv::b2texts {

inline QString uploadFailed() {
    return QStringLiteral(
        "Skyvessel was unable to upload the file. Check the log files for more information.");
}
inline QString cancelledByUser() {
    return QStringLiteral("The upload has been cancelled by user's request.");
}
inline QString ticketFailed(int code) {
    QString reason;
    if (code == 503)
        reason =
            QStringLiteral("\nBackblaze B2 is currently not available. Please try again later.");
    else if (code == 401)
        reason = QStringLiteral("\nBackblaze B2 reported that the authorization token is invalid. "
                                "Please make sure your Account ID and Application ID are correct.");
    else if (code == 400)
        reason = QStringLiteral("\nThe given bucket does not exist at Backblaze B2. Please make "
                                "sure both Bucket ID and Bucket Name are correct.");
    return QStringLiteral("Skyvessel was unable to request an upload token from Backblaze B2.") +
           reason;
}
inline QString invalidTicket() {
    return QStringLiteral("Backblaze B2 did not reply with a valid uploadUrl and authToken.");
}
inline QString retryFailed(int status) {
    QString reason;
    if (status == 401)
        reason = QStringLiteral("\n\nThe authorization code has expired. This should never "
                                "happen, please contact support and include log files.");
    else if (status == 503)
        reason =
            QStringLiteral("\n\nBackblaze B2 is currently not available. Please try again later.");
    return uploadFailed() + QLatin1Char(' ') + reason;
}
inline QString deleteFailed() {
    return QStringLiteral("Skyvessel was unable to delete the file from Backblaze B2. Check the "
                          "log files for more information");
}
inline QString partTimedOutTitle(const QString& file, qint64 part) {
    return QStringLiteral("The upload of %1 (part %2) to Backblaze B2 timed out.")
        .arg(file)
        .arg(part);
}
inline QString partTimedOutText(const QString& file) {
    return QStringLiteral("You can either cancel the upload of %1, or retry the failed part and "
                          "continue the upload.")
        .arg(file);
}
inline QString cancelButton() {
    return QStringLiteral("Cancel upload");
}
inline QString retryButton() {
    return QStringLiteral("Wait 30s, then retry");
}

// The branch's alerts.
inline QString noSessionTitle() {
    return QStringLiteral("Unable to upload file to Backblaze B2");
}
inline QString noSessionText() {
    return QStringLiteral(
        "A session token could not be created. Check log files for more information.");
}
inline QString uploadAlertTitle() {
    return QStringLiteral("Unable to upload file to Backblaze B2.");
}
inline QString stagingCopyText() {
    return QStringLiteral("The file could not be copied into Skyvessel's folder for the upload. "
                          "Please make sure there is enough free disk space and try again.");
}

} // namespace sv::b2texts
