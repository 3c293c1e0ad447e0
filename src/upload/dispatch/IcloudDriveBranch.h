#pragma once

// The iCloud Drive branch: the file is staged in the application folder, moved into the
// document container's "Documents" (platform/UbiquityContainer.h), followed there by a query
// whose notifications the query handler turns into progress and the finish, and once the item
// is uploaded it is published and the upload ends like every other (record, caller callbacks,
// notification). Without a container it ends with "Could not get iCloud Drive URL from
// filesystem."; a move or a publishing that fails ends with "Failed to upload file to iCloud
// Drive". An abort removes the item at its next progress report.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;

namespace providerbranches {
void icloudDrive(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
} // namespace providerbranches

} // namespace sv
