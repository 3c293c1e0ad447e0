// The delegate's watch of the legacy screenshot folder.
#include "app/ScreenshotFolderWatch.h"
#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"

namespace sv {

void VXAppDelegate::reloadObserverStatus() {
    using Pane = VXSettings_ScreenshotsViewController;
    const SecureDefaults& secure = SecureDefaults::standard();
    if (!secure.boolForKey(Pane::kEnabledKey)) {
        if (m_screenshotWatch)
            m_screenshotWatch->stop();
        return;
    }
    if (!m_screenshotWatch)
        m_screenshotWatch = new ScreenshotFolderWatch(
            [](const QString& path) {
                // The pipeline removes a screenshot after its upload unless it is told to keep it.
                const bool remove = SecureDefaults::standard().boolForKey(Pane::kRemoveKey);
                VXAppController::uploadFiles({path}, !remove, true);
            },
            this);
    const QString folder = Pane::storedDirectory(secure);
    if (folder.isEmpty())
        SV_LOG_INFO(QStringLiteral("Legacy screenshot mode is on, but no folder is chosen"));
    m_screenshotWatch->watch(folder);
}

} // namespace sv
