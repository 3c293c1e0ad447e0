#pragma once

// The settings pages of the application layer, registered with the settings window's page
// factory by their identifiers.

#include <QStringList>

namespace sv {

// Once per process; later calls do nothing.
void registerApplicationSettingsPages();
// The identifiers registered here.
const QStringList& applicationSettingsPages();

} // namespace sv
