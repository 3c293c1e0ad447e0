#include "app/settings/SettingsPages.h"

#include "app/settings/SettingsDebugViewController.h"
#include "app/settings/SettingsExtrasViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsPermissionsViewController.h"
#include "app/settings/SettingsPopupViewController.h"
#include "app/settings/LandingPageSettingsPages.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/settings/SettingsSyncNewViewController.h"
#include "connections/legacy/LegacyConnectionPane.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "settings/SettingsSplitViewController.h"

#include <mutex>

namespace sv {

const QStringList& applicationSettingsPages() {
    static const QStringList ids = {SettingsGeneralViewController::kIdentifier,
                                    SettingsPopupViewController::kIdentifier,
                                    SettingsShortcutsViewController::kIdentifier,
                                    SettingsPermissionsViewController::kIdentifier,
                                    SettingsExtrasViewController::kIdentifier,
                                    settingspages::extras,
                                    SettingsDebugViewController::kIdentifier,
                                    SettingsSyncNewViewController::kIdentifier,
                                    SettingsLandingPageViewController::kIdentifier};
    return ids;
}

void registerApplicationSettingsPages() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerLegacyConnectionPane();
        SettingsPageFactory::registerPage(SettingsConnectionsViewController::kIdentifier,
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsConnectionsViewController(parent);
                                          });
        SettingsPageFactory::registerPage(SettingsGeneralViewController::kIdentifier,
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsGeneralViewController(
                                                  AppSettingsPageServices::standard(), parent);
                                          });
        SettingsPageFactory::registerPage(
            SettingsPopupViewController::kIdentifier,
            [](QObject* parent) -> QObject* { return new SettingsPopupViewController(parent); });
        SettingsPageFactory::registerPage(SettingsShortcutsViewController::kIdentifier,
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsShortcutsViewController(parent);
                                          });
        SettingsPageFactory::registerPage(SettingsPermissionsViewController::kIdentifier,
                                          [](QObject* parent) -> QObject* {
                                              return new SettingsPermissionsViewController(parent);
                                          });
        for (const QString& id : {SettingsExtrasViewController::kIdentifier, settingspages::extras})
            SettingsPageFactory::registerPage(id, [](QObject* parent) -> QObject* {
                return new SettingsExtrasViewController(parent);
            });
        SettingsPageFactory::registerPage(
            SettingsDebugViewController::kIdentifier, [](QObject* parent) -> QObject* {
                return new SettingsDebugViewController(AppSettingsPageServices::standard(), parent);
            });
        SettingsPageFactory::registerPage(
            SettingsSyncNewViewController::kIdentifier,
            [](QObject* parent) -> QObject* { return new SettingsSyncNewViewController(parent); });
        registerLandingPageSettingsPage();
    });
}

} // namespace sv
