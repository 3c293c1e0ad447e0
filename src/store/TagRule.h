#pragma once

// A rule that tags matching uploads automatically. Each kind condition (image, screenshot,
// landing page) is ignored while its ignore flag is set, else requires the value.

#include "store/Upload.h"

#include <QString>

namespace sv {

struct TagRule {
    QString identifier; // 16 random letters and digits
    QString extension;  // without a leading dot
    QString filename;
    bool isImage = false;
    bool isScreenshot = false;
    bool isLandingPage = false;
    bool ignoreIsImage = true;
    bool ignoreIsScreenshot = true;
    bool ignoreIsLandingPage = true;
    QString tag; // identifier of the rule's tag; empty when it has none

    qint64 rowId = 0;

    bool operator==(const TagRule&) const = default;

    // True when at least one condition is active and every active one holds for the upload.
    bool matches(const Upload& upload) const;
};

} // namespace sv
