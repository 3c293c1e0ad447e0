#pragma once

// The widget of the Sync page: binds SettingsSyncNewViewController and is registered with the
// settings window by the page's identifier.

#include <QWidget>

namespace sv {

class SettingsSyncNewViewController;

QWidget* syncPage(SettingsSyncNewViewController* model, QWidget* parent);
// Once per process (with the other application pages).
void registerSyncPageWidget();

} // namespace sv
