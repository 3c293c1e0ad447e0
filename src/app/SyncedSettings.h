#pragma once

// The settings that travel between machines (settings synchronisation, preferences files) and
// that the diagnostics summary reports. The list keeps its historical order; one key stands in
// it twice and is carried once.

#include "platform/Dict.h"

#include <QStringList>

namespace sv::syncedsettings {

// Every entry in order, the repeated key included.
const QStringList& syncedSettingsKeys();
// The present value of each listed key (registered defaults included); keys without a value are
// left out.
Dict syncedSettings();

} // namespace sv::syncedsettings
