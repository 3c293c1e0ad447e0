#pragma once

// The icon of each settings page, in both settings windows, as a freedesktop icon name the
// desktop's theme draws (and the shipped Adwaita set, where it has none).

#include <QString>

namespace sv::settingsicons {

// By the page's identifier ("VC_Shortcuts", "VXSettings_SyncViewController"); empty for none.
QString themeName(const QString& pageIdentifier);

} // namespace sv::settingsicons
