#pragma once

// The copy of the file to upload that a branch stages in the application folder before a
// transfer (alone, or next to a landing page). A stale file of that name is replaced, so what
// is sent is always the file the user chose; a copy that cannot be made stops the upload. When
// the target already is the file to upload (a converted page written there, for instance) it
// is used as it is and nothing is copied.

#include "platform/Error.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

struct StagedCopy {
    QString path;        // what to send: the copy, or the file itself when it already was there
    bool copied = false; // a copy was made (and is the upload's to remove)
};

class StagingCopy {
public:
    StagingCopy() = delete;

    enum ErrorCode { StaleFileNotRemoved = 2, CopyFailed = 3 };

    // The application folder without a trailing "/"; empty when it cannot be had.
    static QString folder();

    // One path component: not empty, ".", "..", and without "/" or NUL.
    static bool isPlainName(const QString& name);

    // Copies `source` to `folder`/`name` (mode 0644). The new file is created exclusively and
    // never through a link; a leftover link or folder of that name is removed itself, never
    // what it points to. Errors carry the alert's title as `message` and its text under info
    // "informativeText"; `copyFailedText` is the text of a copy that fails (also for an empty
    // folder or a name that is not one plain component), which reads differently per branch.
    static Result<StagedCopy> make(const QString& source, const QString& folder,
                                   const QString& name, const QString& copyFailedText);

    // The alert text of a staging error (this one's or the landing page's).
    static QString informativeText(const Error& error);
    // Ends the upload with the alert of a staging error.
    static void fail(const std::shared_ptr<VXSSHUpload>& upload, const Error& error);
    // The info key of that text.
    static const QString kInformativeText;
};

} // namespace sv
