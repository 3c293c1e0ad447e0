#pragma once

// What uploads that did not end may have left behind: everything in the staging folder (copies
// and staged landing pages), the encrypted copies and the shares of the local endpoint
// ("share-…" folders) and archives of a selection ("archive-…") in the private temporary
// folder, and in the application folder the fresh folders of copies beside a file that stayed
// (".staging-…"), the folders of zipped folders (32 letters and digits, holding only archives)
// and staged encrypted landing pages (a folder holding "index.html" beside an encrypted copy).
// An upload removes its own when it ends; the sweep at start removes those of a process that
// ended before its uploads did.

#include <QString>
#include <QStringList>

namespace sv {

class UploadLeftovers {
public:
    UploadLeftovers() = delete;

    // True when the file a retry would upload (`retryPath`) is `leftover` or lies inside it.
    static bool neededForRetry(const QString& leftover, const QString& retryPath);

    // Removes every such leftover that no failed upload offered for retry needs; answers what
    // was removed.
    static QStringList removeAtStart();
};

} // namespace sv
