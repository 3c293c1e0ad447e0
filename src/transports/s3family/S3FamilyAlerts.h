#pragma once

// The alert texts of the S3-family uploads: the title naming the service and the informative
// text chosen by the store's answer, for each of the three transfers an upload may make.

#include <QString>

namespace sv {

class S3FamilyAlerts {
public:
    // Which transfer failed: the file without a landing page, the landing page, or the file
    // sent after its landing page.
    enum class Transfer { Plain, Page, FileAfterPage };

    S3FamilyAlerts() = delete;

    // "Unable to upload file to <service>."
    static QString title(const QString& serviceLabel);
    // The text for an answer with `httpStatus` (0: no answer arrived): 301 asks for another
    // region, 403 for other credentials, 404 for the bucket's name; anything else repeats
    // `description`, the failure as the transfer describes it.
    static QString text(Transfer transfer, const QString& serviceLabel, int httpStatus,
                        const QString& description);
};

} // namespace sv
