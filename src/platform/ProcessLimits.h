#pragma once

// Limits of this process that the start-up sets.

#include <sys/resource.h>

namespace sv::processlimits {

// Raises the soft limit of open files to the hard one (many desktops start programs with 1,024
// of a far higher hard limit); the soft limit in force afterwards.
rlim_t raiseOpenFileLimit();

} // namespace sv::processlimits
