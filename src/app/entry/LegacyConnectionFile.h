#pragma once

// The older connection pane's needs of the shell: the connection file's encoding and reading,
// the connections' hot keys and the help site. Installed by the application delegate and by
// svtool.

#include "connections/legacy/LegacyConnectionHooks.h"

namespace sv {

// The hooks of the running application; `withHotKeys` false leaves the hot keys alone (a tool
// process only drops the binding a deleted connection leaves in the store).
legacyconnectionhooks::Hooks legacyConnectionHooks(bool withHotKeys = true);

} // namespace sv
