#pragma once

// Error domain, codes and user-facing texts of the S3 signers.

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

} // namespace sv::s3
