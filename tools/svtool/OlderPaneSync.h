#pragma once

#include "Command.h"

namespace sv::tool {

// svtool older-pane sync [--window older-settings|settings] [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]
// (OlderPaneSyncCommands.cpp): the sync-service account pane headless.
int olderPaneSync(const Args& args);

} // namespace sv::tool
