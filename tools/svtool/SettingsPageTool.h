#pragma once

// `svtool settings-page PAGEID`: a settings page's model made and driven without its window.

#include "Command.h"

namespace sv::tool {

int settingsPageOfModel(const Args& args);

} // namespace sv::tool
