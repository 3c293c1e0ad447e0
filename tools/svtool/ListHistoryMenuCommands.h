#pragma once

// The record-menu verbs of svtool list-history: "menu ID [--json]" (the menu once its submenus
// have filled) and "run ID ENTRY" (one entry run headless).

#include "Command.h"

namespace sv::tool {

// Runs "menu" or "run"; anything else fails with `usage`.
int listHistoryMenuCommand(const Args& args, const QString& usage);

} // namespace sv::tool
