#include "transports/ssh/SshStaging.h"

#include "upload/StagingCopy.h"
#include "upload/VXSSHUpload.h"

namespace sv {

Result<StagedCopy> SshStaging::stageCopy(const VXSSHUpload& upload, const UploadContext& context,
                                         const QString& folder, const QString& fileName) {
    return StagingCopy::make(
        context.pathToUpload, folder, fileName,
        QStringLiteral("Please disable upload landing pages to work around this error, or "
                       "reinstall Skyvessel."),
        StagingCopy::occupantRule(upload, context));
}

} // namespace sv
