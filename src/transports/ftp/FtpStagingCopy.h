#pragma once

// The copy of the file to send that an upload without landing page transfers: "<name>.<ext>"
// in the application folder, readable by all (0644). A stale file of that name is replaced, so
// what is sent is always the file the user chose; a copy that cannot be made stops the upload.
// When the file to send already is that path (a file the application itself keeps there), it
// is sent as it is and nothing is copied.

#include "platform/Error.h"

#include <QString>

namespace sv {

struct FtpStagingCopy {
    QString path;        // what to send
    bool copied = false; // a copy was made (and is the upload's to remove)

    // Errors carry the alert's title as `message` and its text under info "informativeText".
    static Result<FtpStagingCopy> make(const QString& fileToSend, const QString& remoteName);
};

} // namespace sv
