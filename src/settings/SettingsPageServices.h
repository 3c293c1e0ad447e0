#pragma once

// What the settings pages use of the rest of the application, handed to their models: the
// stores, the URL opener, the alert service and the delegate's actions. The running application
// installs its actions at start-up (setStandard); without them (svtool, tests) each action does
// nothing, and tests give their own.

#include "store/services/ManageFilenameHelper.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class AlertService;
class UrlOpener;

struct SettingsPageServices {
    ManageFilenameHelper::Stores stores = ManageFilenameHelper::Stores::standard();
    std::shared_ptr<UrlOpener> urls;
    std::shared_ptr<AlertService> alerts;
    // Opens a window by its opener name ("activity-log", "scheduled-deletions").
    std::function<void(const QString& name)> openWindow;
    // Starts or stops the drag-wiggle panel after `wiggleZone` changed.
    std::function<void()> setUpWiggle;
    // The drop zone is built again from its stored size and place at the next drag.
    std::function<void()> invalidateDraggingWindow;
    // Whether a command is found on the login shell's search path; blocks (run it off the
    // main thread).
    std::function<bool(const QString& command)> isCommandAvailable;
    // Starts, moves or stops the watch of the legacy screenshot folder after its settings changed.
    std::function<void()> reloadObserverStatus;
    // Whether other applications' drags can be seen here (X11): without it the drop zone and the
    // wiggle panel cannot work and their settings are hidden.
    std::function<bool()> dragsVisible;

    // The application's (the shared opener and alert service, the installed actions).
    static SettingsPageServices standard();
    static void setStandard(SettingsPageServices services);
};

// The user-guide address of a help article path ("/how-to/...").
QString knowledgeBaseUrl(const QString& path);

} // namespace sv
