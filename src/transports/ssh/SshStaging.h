#pragma once

// The local side of an SSH upload before anything is sent: the staged copy of the file in the
// application folder (the early copy of the link is EarlyLinkCopy's).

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
};

} // namespace sv
