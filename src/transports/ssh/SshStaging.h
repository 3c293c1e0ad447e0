#pragma once

// The local side of an SSH upload before anything is sent: the staged copy of the file in the
// application folder, the endings of a staging that failed, and the early copy of the link.

#include "platform/Error.h"
#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

class SshStaging {
public:
    SshStaging() = delete;

    // The application folder without a trailing "/"; empty when it cannot be had.
    static QString supportFolder();

    // Puts a copy of `fileToUpload` at `target` (mode 0644) and answers `target`. A stale file
    // there is replaced first. When `target` already is the file to upload (a Markdown
    // conversion, for instance, writes its page there) it is used as it is. A stale file that
    // cannot be removed and a copy that fails are errors whose message is the alert and whose
    // info "informativeText" its text, as the landing-page staging gives them.
    static Result<QString> stageCopy(const QString& fileToUpload, const QString& target);

    // Ends the upload with the alert of a staging error (this helper's or the landing page's).
    static void fail(const std::shared_ptr<VXSSHUpload>& upload, const Error& error);
    static QString informativeText(const Error& error);

    // Copy before completion: the notification that the link is on the clipboard while the
    // upload runs, and the link handed to the shortener service.
    static void copyEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link);
};

} // namespace sv
