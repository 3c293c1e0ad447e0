#include "connections/legacy/LegacyConnectionPane.h"

#include "connections/legacy/VXSettings_ServerViewController.h"
#include "settings/SettingsSplitViewController.h"

#include <mutex>

namespace sv {

void registerLegacyConnectionPane() {
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsPageFactory::registerPage(VXSettings_ServerViewController::kIdentifier,
                                          [](QObject* parent) -> QObject* {
                                              return new VXSettings_ServerViewController(parent);
                                          });
    });
}

} // namespace sv
