#pragma once

// The branch of the older SSH connections (type "scp", absent or empty): stages the file (and
// the filled landing page) in the application folder, connects, checks the host key, logs in
// with the key pair or the password (falling back to keyboard-interactive), makes the landing
// page's folder over SFTP and sends the files with SCP.

#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

class LegacyScpBranch {
public:
    LegacyScpBranch() = delete;

    // The branch as registered: the whole transfer runs as one task on the low-priority queue.
    static void start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
    // The task itself, on the calling thread.
    static void run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context);

    // The percentage of `sent` of `size` bytes, rounded to the nearest whole number from a
    // single-precision quotient (so 5 of 1,000 gives 0 and 25 of 1,000 gives 3).
    static int percentage(qint64 sent, qint64 size);
    // `url` and `name` joined by one "/" unless `url` already ends with one.
    static QString joinUrl(const QString& url, const QString& name);
    // The link as the history keeps it: every character outside the URI character set
    // (letters, digits, ";/?:@&=+$,-_.!~*'()") percent-escaped byte by byte in UTF-8, except the
    // "#" that opens a "#dec=" fragment.
    static QString escapedLink(const QString& link);
};

} // namespace sv
