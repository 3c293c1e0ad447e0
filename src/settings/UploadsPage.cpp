#include "settings/UploadsPage.h"

#include "settings/SettingsSplitViewController.h"
#include "settings/SettingsUploadsViewController.h"

#include <mutex>

namespace sv {

void registerUploadsPage() {
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsPageFactory::registerPage(
            SettingsUploadsViewController::kIdentifier,
            [](QObject* parent) -> QObject* { return new SettingsUploadsViewController(parent); });
    });
}

} // namespace sv
