#include "app/settings/SettingsExtrasViewController.h"

#include "app/AppVersion.h"
#include "app/settings/SettingsPagesTexts.h"

namespace sv {

SettingsExtrasViewController::SettingsExtrasViewController(QObject* parent)
    : WindowModel(settingspagetexts::updatesTitle(), QSize(620, 300), parent) {}

QString SettingsExtrasViewController::versionLabel(const QString& shortVersion,
                                                   const QString& build) {
    return settingspagetexts::versionFormat().arg(settingspagetexts::releasePrefix(), shortVersion,
                                                  build);
}

QString SettingsExtrasViewController::versionLabel() const {
    return versionLabel(appversion::shortVersion(), appversion::buildNumber());
}

QString SettingsExtrasViewController::updatesText() const {
    return settingspagetexts::updatesLine();
}

} // namespace sv
