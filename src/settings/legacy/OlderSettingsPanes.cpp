// The panes of the older settings window that live in this library, registered with the page
// factory under their class names.
#include "settings/legacy/OlderSettingsPanes.h"

#include "settings/SettingsSplitViewController.h"
#include "settings/legacy/VXSettings_SettingsViewController.h"
#include "settings/legacy/OlderMediaPanes.h"

namespace sv {

void registerOlderSettingsPanes() {
    SettingsPageFactory::registerPage(VXSettings_SettingsViewController::kIdentifier, [](QObject* parent) {
        return new VXSettings_SettingsViewController(OlderGeneralPaneServices::standard(), parent);
    });
    registerOlderMediaPanes();
}

} // namespace sv
