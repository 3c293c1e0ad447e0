#pragma once

// Dialog buttons in the order of the desktop the program runs on: Help at the far left, then
// GNOME's "… Cancel OK" or KDE's "… OK Cancel" at the right. Qt answers with the Windows order
// where no desktop theme plugin is loaded (Xfce, LXDE, a bare window manager, a test display);
// the kit's dialogs and alerts ask here instead.

#include <QDialogButtonBox>

class QStyle;

namespace sv::buttonorder {

// The order for this session: the style's own when it is a Linux desktop's, else GNOME's, or
// KDE's when $XDG_CURRENT_DESKTOP names KDE or LXQt.
QDialogButtonBox::ButtonLayout layout(const QStyle* style);
// Lays the box out in that order (an order the style gives already is left alone).
void apply(QDialogButtonBox* box);

} // namespace sv::buttonorder
