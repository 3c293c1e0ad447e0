#pragma once

#include "Command.h"

namespace sv::tool {

// svtool settings-page PAGEID --json [--set CONTROL=VALUE …] [--save] (SettingsPageCommands.cpp).
int settingsPageState(const Args& args);
// svtool settings-page VC_General|… [--set CONTROL=VALUE]… [--invoke ACTION]… --json: the
// application's own pages (AppSettingsPageCommands.cpp).
int appSettingsPage(const Args& args);
// A pane of the older settings window that is built ("VXSettings_SettingsViewController", ...):
// driven by appSettingsPage as well.
bool isOlderSettingsPane(const QString& id);
// svtool settings-page VC_Uploads [--set CONTROL=VALUE …] [--json] (UploadsPageCommands.cpp).
int uploadsPageState(const Args& args);

} // namespace sv::tool
