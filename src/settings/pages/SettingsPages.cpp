// The pages of the settings window, registered with the page factory on its first use.
#include "settings/SettingsSplitViewController.h"
#include "settings/SyncServicePane.h"
#include "settings/UploadsPage.h"
#include "settings/legacy/OlderSettingsPanes.h"
#include "settings/landing/LandingPagePanes.h"
#include "settings/pages/SettingsScreenshotsViewController.h"

namespace sv {

void registerSettingsPages() {
    SettingsPageFactory::registerPage(
        SettingsScreenshotsViewController::kIdentifier,
        [](QObject* parent) { return new SettingsScreenshotsViewController(parent); });
    registerUploadsPage();
    registerOlderSettingsPanes();
    registerSyncServicePanes();
    registerLandingPagePanes();
}

} // namespace sv
