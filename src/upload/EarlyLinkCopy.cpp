#include "upload/EarlyLinkCopy.h"

#include "store/services/NotificationHelper.h"
#include "upload/VXSSHUpload.h"

namespace sv {

void EarlyLinkCopy::copy(VXSSHUpload& upload, const UploadContext& context, const QString& link) {
    // The helper leaves the notification out when the user switched notifications off.
    NotificationHelper::notifyWithTitle(QStringLiteral("URL copied to clipboard"),
                                        QStringLiteral("The upload is still running") +
                                            QChar(0x2026));
    upload.shortenerService().copySuccessUrl(
        link, context.flags.shortener, context.flags.appendHash ? context.fileHash : QString(), {},
        context.flags.markdownLink);
}

} // namespace sv
