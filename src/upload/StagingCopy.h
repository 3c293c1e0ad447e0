#pragma once

// The copy of the file to upload that a branch stages in the private staging folder before a
// transfer (alone, or next to a landing page), under the name it is sent with. What is sent is
// always the file the user chose: when the target already is that file it is used as it is; a
// stale file of that name is replaced; a file there that must stay is left alone and the copy
// goes into a fresh folder of this upload under the same name. A copy that cannot be made stops
// the upload. Whatever a process that ended mid-upload left in the folder goes at the next
// start (UploadLeftovers).

#include "platform/Error.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

struct UploadContext;

struct StagedCopy {
    QString path;        // what to send: the copy, or the file itself when it already was there
    bool copied = false; // a copy was made (and is the upload's to remove)
    QString owned;       // what the upload made and removes: the copy, or the fresh folder
                         // holding it; empty when nothing was copied
};

class StagingCopy {
public:
    StagingCopy() = delete;

    enum ErrorCode { StaleFileNotRemoved = 2, CopyFailed = 3 };

    // What happens to another file found at the target.
    enum class Occupant {
        Replace, // a stale leftover: removed, the copy takes its place
        Keep,    // a file that stays where it is: the copy goes into a fresh folder
    };
    // The one rule of every branch: a screenshot upload, a recording and a Markdown output keep
    // what lies at the target; every other upload replaces it.
    static Occupant occupantRule(const VXSSHUpload& upload, const UploadContext& context);

    // The staging folder (paths::stagingFolder) without a trailing "/"; empty when it cannot be
    // had.
    static QString folder();

    // One path component: not empty, ".", "..", and without "/" or NUL.
    static bool isPlainName(const QString& name);

    // Copies `source` to `folder`/`name` (mode 0600: only the user reads it). The new file is created exclusively and
    // never through a link; a leftover link or folder of that name is removed itself, never
    // what it points to. With Occupant::Keep a file at the target stays and the copy is made
    // as `folder`/<fresh folder>/`name`. Errors carry the alert's title as `message` and its
    // text under info "informativeText"; `copyFailedText` is the text of a copy that fails
    // (also for an empty folder or a name that is not one plain component), which reads
    // differently per branch.
    static Result<StagedCopy> make(const QString& source, const QString& folder,
                                   const QString& name, const QString& copyFailedText,
                                   Occupant occupant);
    // The branches' form: the context's file to upload into the staging folder, by the
    // occupant rule of the upload.
    static Result<StagedCopy> make(const VXSSHUpload& upload, const UploadContext& context,
                                   const QString& name, const QString& copyFailedText);

    // The alert text of a staging error (this one's or the landing page's).
    static QString informativeText(const Error& error);
    // Ends the upload with the alert of a staging error.
    static void fail(const std::shared_ptr<VXSSHUpload>& upload, const Error& error);
    // The info key of that text.
    static const QString kInformativeText;
};

} // namespace sv
