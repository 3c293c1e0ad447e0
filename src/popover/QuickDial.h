#pragma once

// The popover's quick-dial buttons: each is shown while its boolean user default is on (read
// each time the popover appears) and runs the status-menu item of its name.

#include <QString>
#include <QStringList>
#include <vector>

namespace sv {

struct QuickDialButton {
    QString name;        // the status-menu item it runs
    QString defaultsKey; // "quickdial_…"
    bool onByDefault = true;
    QString toolTip; // also its accessible name; none for the countdown, named by its menu item
    // Its symbol (SymbolNames.h): the desktop theme's icon, else the one shipped with the
    // application, so that a desktop without that theme draws it too.
    QString symbol;
};

namespace quickdial {

const std::vector<QuickDialButton>& buttons();
// The names of the buttons shown now, in order.
QStringList visible();
// Whether a status-menu item takes a picture or a recording of the screen ("capture-…").
bool capturesScreen(const QString& item);

} // namespace quickdial

} // namespace sv
