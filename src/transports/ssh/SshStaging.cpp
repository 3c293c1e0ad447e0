#include "transports/ssh/SshStaging.h"

#include "store/services/NotificationHelper.h"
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

void SshStaging::copyEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link) {
    // The helper leaves the notification out when the user switched notifications off.
    NotificationHelper::notifyWithTitle(QStringLiteral("URL copied to clipboard"),
                                        QStringLiteral("The upload is still running…"));
    upload.shortenerService().copySuccessUrl(
        link, context.flags.shortener, context.flags.appendHash ? context.fileHash : QString(), {},
        context.flags.markdownLink);
}

} // namespace sv
