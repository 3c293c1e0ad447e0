#pragma once

// The application's version as the About window and the log show it.

#include <QString>

namespace sv::appversion {

QString shortVersion(); // "5.0.0"
QString buildNumber();  // "1"
QString copyright();

// Updates come from the system's package manager: this build has no updater of its own, so
// "Check for Updates…" is left out of the menus.
inline constexpr bool kHasUpdater = false;

} // namespace sv::appversion
