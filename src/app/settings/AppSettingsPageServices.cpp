#include "app/settings/AppSettingsPageServices.h"

#include "app/VXAppDelegate.h"
#include "links/ShortenerSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegInstaller.h"
#include "recording/VXScreenCapture.h"
#include "store/services/LaunchAtLoginController.h"

namespace sv {

AppSettingsPageServices AppSettingsPageServices::standard() {
    AppSettingsPageServices s;
    s.shell = ShellServices::standard();
    s.openSettings = [] {
        if (VXAppDelegate* d = VXAppDelegate::shared())
            d->openSettingsWindow5();
    };
    s.openSettingsAt = [open = s.openSettings](int row) {
        open();
        NotificationCenter::defaultCenter().post(notes::SettingsSplitViewControllerSetIndex,
                                                 {{QStringLiteral("selectionIndex"), row}});
    };
    s.readStartAtLogin = [] {
        LaunchAtLoginController controller(LaunchAtLoginController::helperIdentifier());
        return controller.startAtLogin();
    };
    s.writeStartAtLogin = [](bool on) {
        LaunchAtLoginController controller(LaunchAtLoginController::helperIdentifier());
        controller.setStartAtLogin(on);
    };
    s.ffmpegStatus = [](QString* path) { return FfmpegLocator::validateFFmpegStatus(path); };
    s.installFfmpeg = [] { FfmpegInstaller::shared().installStaticFfmpeg(); };
    s.recordingRuns = [] {
        VXAppDelegate* d = VXAppDelegate::shared();
        return d && d->screenRecording() &&
               (d->screenRecording()->isRecording() || d->screenRecording()->isStarting());
    };
    s.updateDockIconState = [] {
        if (VXAppDelegate* d = VXAppDelegate::shared())
            d->updateDockIconState();
    };
    s.reloadObserverStatus = [] {
        if (VXAppDelegate* d = VXAppDelegate::shared())
            d->reloadObserverStatus();
    };
    s.welcomeSkyvessel5 = [] {
        if (VXAppDelegate* d = VXAppDelegate::shared())
            d->welcomeSkyvessel5();
    };
    return s;
}

namespace settingsaddresses {

QString address(const QString& key, const QString& fallbackPath) {
    const QString stored = UserDefaults::standard().stringForKey(key);
    if (!stored.isEmpty())
        return stored;
    QString base =
        UserDefaults::standard().stringForKey(QLatin1String(shortener::kKnowledgeBase.key));
    if (base.isEmpty())
        base = QLatin1String(shortener::kKnowledgeBase.fallback);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + fallbackPath;
}

QString cliHelp() {
    return address(QStringLiteral("cliHelpURL"), QStringLiteral("/general/command-line-tool.html"));
}
QString ffmpegHelp() {
    return address(QStringLiteral("ffmpegHelpURL"),
                   QStringLiteral("/screen-recording/gif-recordings-and-ffmpeg.html"));
}
QString trackingHelp() {
    return address(QStringLiteral("trackingHelpURL"),
                   QStringLiteral("/general/anonymous-usage-statistics.html"));
}
QString integrationsHelp() {
    return address(QStringLiteral("integrationsHelpURL"),
                   QStringLiteral("/general/integrations.html"));
}
QString permissionsGuide() {
    return address(QStringLiteral("permissionsGuideURL"),
                   QStringLiteral("/general/required-permissions.html"));
}

QString syncSettingsHelp() {
    return address(QStringLiteral("syncSettingsHelpURL"),
                   QStringLiteral("/how-to/how-to-synchronize-the-app-preferences-and-custom-"
                                  "landing-page-to-another-mac.html"));
}
QString connectionSyncHelp() {
    return address(QStringLiteral("connectionSyncHelpURL"),
                   QStringLiteral("/how-to/how-to-synchronize-connections-to-different-devices.html"));
}
QString syncServiceHelp() {
    // There is no vendor's sync service on this platform: the page lives beside the articles,
    // and the setting points it elsewhere.
    return address(QStringLiteral("syncServiceHelpURL"), QStringLiteral("/icloud/"));
}

} // namespace settingsaddresses

} // namespace sv
