#include "transports/ssh/SshStaging.h"

#include "store/services/NotificationHelper.h"
#include "upload/StagingCopy.h"
#include "upload/VXSSHUpload.h"

namespace sv {

Result<QString> SshStaging::stageCopy(const QString& fileToUpload, const QString& folder,
                                      const QString& fileName) {
    Result<StagedCopy> copy = StagingCopy::make(
        fileToUpload, folder, fileName,
        QStringLiteral("Please disable upload landing pages to work around this error, or "
                       "reinstall Skyvessel."));
    if (!copy)
        return copy.error();
    return copy->path;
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
