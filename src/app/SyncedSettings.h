#pragma once

// The settings that travel between machines (settings synchronisation, preferences files) and
// that the diagnostics summary reports. The list keeps its historical order; one key stands in
// it twice and is carried once.

#include "platform/Dict.h"

#include <QStringList>

namespace sv::syncedsettings {

// Every entry in order, the repeated key included.
const QStringList& syncedSettingsKeys();
// The listed settings that the encrypted user defaults hold (credentials and the switches kept
// out of plain sight); every other listed setting is a plain user default. A preferences file
// carries these in their stored, encrypted form.
const QStringList& encryptedSyncedSettingsKeys();
bool isEncrypted(const QString& key);
// The listed settings that hold credentials (shortener tokens and keys, the custom shortener's
// authorisation value): they never travel through the sync folder, either way.
const QStringList& secretSyncedSettingsKeys();
bool holdsSecret(const QString& key);
// The present value of each listed key (registered defaults included); keys without a value are
// left out.
Dict syncedSettings();

} // namespace sv::syncedsettings
