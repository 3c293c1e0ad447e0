#pragma once

// What the application's own settings pages (General, Shortcuts, Permissions, Debug) use of the
// rest of the application, handed to them when they are made: the alert service (their sheets
// belong to the settings window), the clipboard, the URL opener, the delegate's windows and the
// services that may block (the launch-at-login entry, ffmpeg). The running application's come
// from standard(); tests give their own.

#include "app/ShellServices.h"
#include "recording/FfmpegLocator.h"

#include <QString>
#include <functional>

namespace sv {

struct AppSettingsPageServices {
    ShellServices shell;
    // Opens the settings window and selects the sidebar row.
    std::function<void(int row)> openSettingsAt;
    // Opens the settings window as it is.
    std::function<void()> openSettings;
    // May block: the pages call these on a global queue.
    std::function<bool()> readStartAtLogin;
    std::function<void(bool)> writeStartAtLogin;
    std::function<FfmpegStatus(QString* path)> ffmpegStatus;
    std::function<void()> installFfmpeg;
    // Whether a screen recording is being written now.
    std::function<bool()> recordingRuns;
    // The application's icon follows `showDockIcon` (the progress drawn on it or not).
    std::function<void()> updateDockIconState;
    // The watch of the system's screenshot folder follows the settings.
    std::function<void()> reloadObserverStatus;
    // The welcome for upgraders (after `WelcomeSkyvessel5Seen` was cleared).
    std::function<void()> welcomeSkyvessel5;

    static AppSettingsPageServices standard();
};

// The addresses the pages open: settings with the maker's pages as defaults.
namespace settingsaddresses {
QString address(const QString& key, const QString& fallbackPath);
QString cliHelp();
QString ffmpegHelp();
QString trackingHelp();
QString integrationsHelp();
QString permissionsGuide();
// The Sync page's help: preferences and landing page, shared connections, the sync service.
QString syncSettingsHelp();
QString connectionSyncHelp();
QString syncServiceHelp();
} // namespace settingsaddresses

} // namespace sv
