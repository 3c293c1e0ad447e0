#include "settings/SettingsIcons.h"

#include <QHash>

namespace sv::settingsicons {

QString themeName(const QString& pageIdentifier) {
    static const QHash<QString, QString> names = {
        // The settings window's sidebar.
        {QStringLiteral("VC_General"), QStringLiteral("preferences-system-symbolic")},
        {QStringLiteral("VC_Connections"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("VC_Popup"), QStringLiteral("view-list-bullet-symbolic")},
        {QStringLiteral("VC_Shortcuts"), QStringLiteral("input-keyboard-symbolic")},
        {QStringLiteral("VC_Permissions"), QStringLiteral("changes-prevent-symbolic")},
        {QStringLiteral("VC_Uploads"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("VC_Screenshots"), QStringLiteral("camera-photo-symbolic")},
        {QStringLiteral("VC_Mirror"), QStringLiteral("phone-symbolic")},
        {QStringLiteral("VC_LandingPage"), QStringLiteral("web-browser-symbolic")},
        {QStringLiteral("VC_Sync"), QStringLiteral("emblem-synchronizing-symbolic")},
        {QStringLiteral("VC_Updates"), QStringLiteral("software-update-available-symbolic")},
        {QStringLiteral("VC_Debug"), QStringLiteral("utilities-terminal-symbolic")},
        // The older settings window's tool bar.
        {QStringLiteral("VXSettings_SettingsViewController"), QStringLiteral("preferences-system-symbolic")},
        {QStringLiteral("VXSettings_ServerViewController"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("VXSettings_UploadsViewController"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("VXSettings_ScreenshotsViewController"), QStringLiteral("camera-photo-symbolic")},
        {QStringLiteral("VXSettings_LandingPageViewController"), QStringLiteral("web-browser-symbolic")},
        {QStringLiteral("VXSettings_SyncViewController"), QStringLiteral("emblem-synchronizing-symbolic")},
        {QStringLiteral("VXSettings_AndroidScreenshotViewController"), QStringLiteral("phone-symbolic")},
    };
    return names.value(pageIdentifier);
}

} // namespace sv::settingsicons
