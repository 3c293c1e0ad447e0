#include "settings/landing/LandingPagePanes.h"

#include "settings/SettingsSplitViewController.h"
#include "settings/landing/VXSettings_LandingPageViewController.h"

namespace sv {

void registerLandingPagePanes() {
    SettingsPageFactory::registerPage(
        VXSettings_LandingPageViewController::kIdentifier, [](QObject* parent) -> QObject* {
            return new VXSettings_LandingPageViewController({}, {}, parent);
        });
}

} // namespace sv
