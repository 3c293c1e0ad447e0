#pragma once

// Error domain, codes and user-facing texts of the S3 signers and the transfer manager.

#include "platform/Error.h"

#include <QString>

namespace sv::s3 {

inline const QString kErrorDomain = kAppErrorDomain + QStringLiteral(".OstrelS3Manager");

enum ErrorCode {
    // The platform's URL error code for "user authentication required".
    kMissingCredentials = -1013,
    kInvalidUrl = 1,
    kInvalidHeader = 2,
    kInvalidExpiry = 3,
    kUnsupportedSecret = 4,
    kInvalidTime = 5,
    // The platform's URL error code for "bad server response": the store answered with an
    // error status (the HTTP status is in the failure and in info["httpStatus"]).
    kRequestFailed = -1011,
    kUnableToStartMultipart = 10,
    kUnableToFinishMultipart = 11,
    kIncompleteMultipart = 12,
    kMissingETag = 13,
    kUnacceptableContentType = 14,
};

inline const QString kMissingCredentialsMessage = QStringLiteral("Access Key and Secret Required");
inline const QString kInvalidUrlMessage =
    QStringLiteral("The address \"%1\" is not a valid http or https URL.");
inline const QString kInvalidHeaderMessage =
    QStringLiteral("The request header \"%1\" is not valid.");
inline const QString kInvalidExpiryMessage =
    QStringLiteral("A presigned link must expire after 1 to 604800 seconds.");
inline const QString kInvalidTimeMessage = QStringLiteral("The signing time is not valid.");
inline const QString kUnsupportedSecretMessage =
    QStringLiteral("Signature Version 2 needs a secret key made of ASCII characters only.");

// "Request failed: forbidden (403)": the status phrase in lower case and the status.
inline const QString kRequestFailedMessage = QStringLiteral("Request failed: %1 (%2)");
inline const QString kUnacceptableContentTypeMessage =
    QStringLiteral("Request failed: unacceptable content-type: %1");
inline const QString kUnableToStartMultipartMessage =
    QStringLiteral("Invalid requests receiced, unable to start multipart upload");
inline const QString kUnableToFinishMultipartMessage =
    QStringLiteral("Invalid requests receiced, unable to finish multipart upload");
inline const QString kIncompleteMultipartMessage =
    QStringLiteral("The multipart upload finished but did not upload the full file. Please check "
                   "out the log files and report this to the support. Thank you!");
inline const QString kMissingETagMessage =
    QStringLiteral("The server accepted part %1 of the upload but did not confirm it with an "
                   "ETag, so the upload cannot be finished. Please try again.");
inline const QString kWrongRegionMessage =
    QStringLiteral("Amazon S3 advised to use another region for this bucket: %1\nPlease try "
                   "again with the given region.");

} // namespace sv::s3
