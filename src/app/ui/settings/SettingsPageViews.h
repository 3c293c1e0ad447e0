#pragma once

// The widgets of the General, Shortcuts, Permissions, Popup, Updates and Debug pages: each binds
// its page model (app/settings) and is registered with the settings window by the page's
// identifier.

#include <QWidget>

namespace sv {

class SettingsGeneralViewController;
class SettingsShortcutsViewController;
class SettingsPermissionsViewController;
class SettingsPopupViewController;
class SettingsExtrasViewController;
class SettingsDebugViewController;

// Once per process; registers the page models too.
void registerApplicationSettingsPageWidgets();

QWidget* generalPage(SettingsGeneralViewController* model, QWidget* parent);
QWidget* shortcutsPage(SettingsShortcutsViewController* model, QWidget* parent);
QWidget* permissionsPage(SettingsPermissionsViewController* model, QWidget* parent);
QWidget* popupPage(SettingsPopupViewController* model, QWidget* parent);
QWidget* updatesPage(SettingsExtrasViewController* model, QWidget* parent);
QWidget* debugPage(SettingsDebugViewController* model, QWidget* parent);

} // namespace sv
