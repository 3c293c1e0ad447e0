#pragma once

#include "Command.h"

namespace sv::tool {

// svtool settings-page PAGEID --json [--set CONTROL=VALUE …] [--save] (SettingsPageCommands.cpp).
int settingsPageState(const Args& args);

} // namespace sv::tool
