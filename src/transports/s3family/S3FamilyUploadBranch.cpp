#include "transports/s3family/S3FamilyUploadBranch.h"

#include "transports/s3family/S3FamilyType.h"
#include "transports/s3family/S3FamilyUpload.h"
#include "upload/UploadBranchRegistry.h"

namespace sv {

void registerS3FamilyUploadBranches() {
    for (const S3FamilyType& type : S3FamilyTypes::all())
        UploadBranchRegistry::shared().registerBranch(
            type.uploadMethod,
            [](std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
                S3FamilyUpload::start(std::move(upload), context);
            });
}

} // namespace sv
