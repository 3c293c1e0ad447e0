#pragma once

// The tray icons, drawn from their names: "menu", "-dark" for a dark panel, then "-" and the
// state ("0" … "100" progress, "nonet", "success", "error"); "menu-alt" is the icon while the
// menu is open. An unknown name draws nothing (a null image). Every drawing is two-toned (the
// "-dark" one light on a dark halo, the other dark on a light one), legible on any panel.

#include <QIcon>
#include <QImage>
#include <QString>

namespace sv::menubaricons {

struct Parsed {
    bool valid = false;
    bool dark = false;
    QString state;    // "", "alt", "nonet", "success", "error" or a percentage
    int percent = -1; // 0 … 100 for a progress state
};

Parsed parse(const QString& name);
QImage image(const QString& name, int size = 64);
// The application's icon for its windows: the one the windows carry, or, before the start-up
// has set it, the same drawing made here.
QIcon applicationIcon();

} // namespace sv::menubaricons
