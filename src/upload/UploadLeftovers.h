#pragma once

// What encrypted uploads that did not arrive may have left behind: encrypted copies in the
// private temporary folder and staged landing pages (a folder in the application folder holding
// "index.html" beside an encrypted copy). An upload removes its own when it ends; the sweep at
// start removes those of a process that ended before its uploads did.

#include <QString>
#include <QStringList>

namespace sv {

class UploadLeftovers {
public:
    UploadLeftovers() = delete;

    // True when the file a retry would upload (`retryPath`) is `leftover` or lies inside it.
    static bool neededForRetry(const QString& leftover, const QString& retryPath);

    // Removes every encrypted copy and staged encrypted landing page that no failed upload
    // offered for retry needs; answers what was removed.
    static QStringList removeAtStart();
};

} // namespace sv
