#pragma once

// One push to the sync folder at a time for each thing pushed (the settings, a landing-page
// slot): a push asked for while the same one runs is not started again; its caller is told the
// running push's outcome when that ends. Used on the main thread only.

#include "app/SettingsSync.h"

#include <QHash>
#include <QList>
#include <QString>

namespace sv::syncpushes {

// True when nothing runs under `key`: the caller starts the push and calls end() once.
// Otherwise `done` waits for the running push and false is returned.
bool begin(const QString& key, SettingsSync::Done done);
// The push under `key` ended: every caller that asked for it hears `outcome`.
void end(const QString& key, SyncOutcome outcome);
bool isRunning(const QString& key);

} // namespace sv::syncpushes
