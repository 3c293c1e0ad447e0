#include "app/settings/SettingsPages.h"

#include "app/settings/SettingsDebugViewController.h"
#include "app/settings/SettingsExtrasViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsPermissionsViewController.h"
#include "app/settings/SettingsPopupViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "settings/SettingsSplitViewController.h"

#include <mutex>

namespace sv {

const QStringList& applicationSettingsPages() {
    static const QStringList ids = {
        QStringLiteral("VC_General"),   QStringLiteral("VC_Popup"),
        QStringLiteral("VC_Shortcuts"), QStringLiteral("VC_Permissions"),
        QStringLiteral("VC_Updates"),   settingspages::extras,
        QStringLiteral("VC_Debug")};
    return ids;
}

void registerSettingsPages() {
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsPageFactory::registerPage(
            QStringLiteral("VC_General"), [](QObject* parent) -> QObject* {
                return new SettingsGeneralViewController(SettingsPageServices::standard(), parent);
            });
        SettingsPageFactory::registerPage(
            QStringLiteral("VC_Popup"),
            [](QObject* parent) -> QObject* { return new SettingsPopupViewController(parent); });
        SettingsPageFactory::registerPage(QStringLiteral("VC_Shortcuts"),
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsShortcutsViewController(parent);
                                          });
        SettingsPageFactory::registerPage(QStringLiteral("VC_Permissions"),
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsPermissionsViewController(parent);
                                          });
        for (const QString& id : {QStringLiteral("VC_Updates"), settingspages::extras})
            SettingsPageFactory::registerPage(id, [](QObject* parent) -> QObject* {
                return new SettingsExtrasViewController(parent);
            });
        SettingsPageFactory::registerPage(
            QStringLiteral("VC_Debug"), [](QObject* parent) -> QObject* {
                return new SettingsDebugViewController(SettingsPageServices::standard(), parent);
            });
    });
}

} // namespace sv
