#include "transports/s3family/S3FamilyAlerts.h"

namespace sv {

namespace {

// The three transfers word the region text slightly differently; users have seen all three.
QString regionText(S3FamilyAlerts::Transfer transfer) {
    const char* advice = "Therefore please";
    if (transfer == S3FamilyAlerts::Transfer::Plain)
        advice = "Therefor please";
    else if (transfer == S3FamilyAlerts::Transfer::FileAfterPage)
        advice = "Therefore  please";
    return QStringLiteral("You selected a region that is unavailable for your current location. "
                          "%1 intelligently tries to redirect your request to optimize latency. ") +
           QString::fromLatin1(advice) +
           QStringLiteral(" select a region that is nearest to your current location.");
}

QString bucketText(S3FamilyAlerts::Transfer transfer) {
    if (transfer == S3FamilyAlerts::Transfer::Plain)
        return QStringLiteral("Skyvessel was unable to find the given %1 bucket. Please make sure "
                              "you created a bucket with that exact name first.");
    return QStringLiteral("Skyvessel was unable to find the given %1 bucket. Most probably, your "
                          "bucket name is incorrect or misspelled. Please make sure you created "
                          "a bucket with that exact name first.");
}

} // namespace

QString S3FamilyAlerts::title(const QString& serviceLabel) {
    return QStringLiteral("Unable to upload file to %1.").arg(serviceLabel);
}

QString S3FamilyAlerts::text(Transfer transfer, const QString& label, int httpStatus,
                             const QString& description) {
    switch (httpStatus) {
    case 301:
        return regionText(transfer).arg(label);
    case 403:
        return QStringLiteral("Skyvessel was unable to authenticate with %1. Most probably, your "
                              "Access or Secret key is invalid. Please double-check your "
                              "credentials.")
            .arg(label);
    case 404:
        return bucketText(transfer).arg(label);
    default:
        return QStringLiteral("Skyvessel was not able to connect to %1. Last error message "
                              "received: %2")
            .arg(label, description);
    }
}

} // namespace sv
