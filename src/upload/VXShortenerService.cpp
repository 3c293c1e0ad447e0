#include "upload/VXShortenerService.h"

#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"

namespace sv {

static void copyToClipboard(const QString& text) {
    dispatch::mainOrNow([text] { Clipboard::shared()->setText(text); });
}

void VXShortenerService::copySuccessUrl(const QString& link, bool withShortener,
                                        const QString& fragment,
                                        std::function<void(const QString&)> callback,
                                        bool markdown) {
    const bool doNotCopy =
        UserDefaults::standard().boolForKey(QStringLiteral("doNotCopyURLAfterUpload"));
    const QString full = fragment.isEmpty() ? link : link + QLatin1Char('#') + fragment;
    if (!doNotCopy)
        copyToClipboard(full);
    if (!withShortener)
        return;
    // No shortener service is chosen yet: the "shortened" link is the link itself.
    const QString result = full;
    if (callback)
        callback(result);
    if (!doNotCopy)
        copyToClipboard(markdown ? QStringLiteral("[%1](%1)").arg(result) : result);
}

} // namespace sv
