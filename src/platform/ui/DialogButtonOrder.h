#pragma once

// The order of the buttons in every dialog and alert. A desktop theme that names an order of its
// own (GNOME's, KDE's) keeps it; without one Qt falls back to the Windows order, Save before
// Cancel, which no Linux desktop uses: those boxes take the freedesktop order of GNOME instead,
// the affirmative button at the trailing edge with Cancel before it.

#include <QDialogButtonBox>

namespace sv::dialogbuttons {

// The order the application's button boxes take, given the one the style would give.
QDialogButtonBox::ButtonLayout layoutFor(QDialogButtonBox::ButtonLayout fromStyle);

// Wraps the application's style so that every button box (the kit's dialogs, the alerts, the
// file panels) takes that order. Once, when the application exists, before a palette is set.
void install();

} // namespace sv::dialogbuttons
