#include "store/TagRule.h"

namespace sv {
namespace {

// The part after the last dot of the last path component; "" for "png" or ".png"-less names.
QString pathExtension(const QString& name) {
    const QString last = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return last.mid(dot + 1);
}

} // namespace

bool TagRule::matches(const Upload& upload) const {
    bool anyActive = false;
    if (!extension.isEmpty()) {
        anyActive = true;
        if (upload.originalFilename.isEmpty() ||
            pathExtension(upload.originalFilename).toLower() != extension.toLower())
            return false;
    }
    if (!filename.isEmpty()) {
        anyActive = true;
        if (!upload.originalFilename.toLower().contains(filename.toLower()))
            return false;
    }
    if (!ignoreIsImage) {
        anyActive = true;
        if (upload.isImage != isImage)
            return false;
    }
    if (!ignoreIsScreenshot) {
        anyActive = true;
        if (upload.isScreenshot != isScreenshot)
            return false;
    }
    if (!ignoreIsLandingPage) {
        anyActive = true;
        if (upload.landingPageFolder.isEmpty() == isLandingPage)
            return false;
    }
    return anyActive;
}

} // namespace sv
