#pragma once

// The local side of an SSH upload before anything is sent: the staged copy of the file in the
// application folder and the early copy of the link.

#include "platform/Error.h"
#include "upload/StagingCopy.h"
#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

class SshStaging {
public:
    SshStaging() = delete;

    // The staging copy of the upload's file as `fileName` in the application folder `folder`
    // (StagingCopy, by its occupant rule), with the alerts of the SSH branches.
    static Result<StagedCopy> stageCopy(const VXSSHUpload& upload, const UploadContext& context,
                                        const QString& folder, const QString& fileName);

    // Copy before completion: the notification that the link is on the clipboard while the
    // upload runs, and the link handed to the shortener service.
    static void copyEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link);
};

} // namespace sv
