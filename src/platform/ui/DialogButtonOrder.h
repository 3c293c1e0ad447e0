#pragma once

// Dialog buttons in the order of the desktop the program runs on: Help at the far left, then
// GNOME's "… Cancel OK" or KDE's "… OK Cancel" at the right. A desktop theme that names an order
// of its own keeps it; without one Qt falls back to the Windows order, Save before Cancel, which
// no Linux desktop uses (Xfce, LXDE, a bare window manager, a test display).

#include <QDialogButtonBox>

class QStyle;

namespace sv::buttonorder {

// The order the application's button boxes take, given the one the style would give: a Linux
// desktop's stays, else GNOME's, or KDE's when $XDG_CURRENT_DESKTOP names KDE or LXQt.
QDialogButtonBox::ButtonLayout layoutFor(QDialogButtonBox::ButtonLayout fromStyle);
// That order for a style's own answer.
QDialogButtonBox::ButtonLayout layout(const QStyle* style);

// Wraps the application's style so that every button box (the kit's dialogs, the alerts, the
// file panels) takes that order. Once, when the application exists, before a palette is set.
void install();
// Lays one box out in that order where the application's style was not wrapped (an order the
// style gives already is left alone).
void apply(QDialogButtonBox* box);

} // namespace sv::buttonorder
