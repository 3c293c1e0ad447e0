#pragma once

// The table of the GNOME settings module (libsv_gsettings.so, on gio): the Do Not Disturb switch
// of GNOME's notification settings, so that gio is loaded only when the switch is first asked for.

#include "platform/DoNotDisturb.h"

namespace sv {

struct DoNotDisturbModule {
    // The show-banners switch, or nothing where GNOME's notification settings are not installed.
    std::unique_ptr<DoNotDisturb> (*gsettingsSwitch)();
};

} // namespace sv
