#pragma once

#include "Command.h"

namespace sv::tool {

// svtool older-pane sync [--settings-window] [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]
// (OlderPaneSyncCommands.cpp): the sync-service account pane headless.
int olderPaneSync(const Args& args);

} // namespace sv::tool
