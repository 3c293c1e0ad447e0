#include "settings/legacy/OlderMediaPanes.h"

#include "settings/SettingsSplitViewController.h"
#include "settings/legacy/VXSettings_AndroidScreenshotViewController.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"
#include "settings/legacy/VXSettings_UploadsViewController.h"
#include "settings/pages/SettingsMirrorViewController.h"

namespace sv {

void registerOlderMediaPanes() {
    SettingsPageFactory::registerPage(
        VXSettings_UploadsViewController::kIdentifier, [](QObject* parent) {
            return new VXSettings_UploadsViewController(SettingsPageServices::standard(), parent);
        });
    SettingsPageFactory::registerPage(
        VXSettings_ScreenshotsViewController::kIdentifier,
        [](QObject* parent) { return new VXSettings_ScreenshotsViewController({}, parent); });
    SettingsPageFactory::registerPage(
        VXSettings_AndroidScreenshotViewController::kIdentifier,
        [](QObject* parent) { return new VXSettings_AndroidScreenshotViewController({}, parent); });
    SettingsPageFactory::registerPage(
        SettingsMirrorViewController::kIdentifier,
        [](QObject* parent) { return new SettingsMirrorViewController({}, parent); });
}

} // namespace sv
