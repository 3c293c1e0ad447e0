#pragma once

// The one way menus are made from rows (MenuRow): titles reach Qt with every "&" doubled, so a
// name such as "R&D server" reads as written, and a mnemonic is underlined only where a row asks
// for one. Triggering an action calls back with the row's name.

#include "platform/MenuRow.h"

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace sv::menus {

// The text for a QAction or a button: "&" doubled, and "&" put before the first `mnemonic`
// letter of the title (case-insensitive) when one is given.
QString actionText(const QString& title, QChar mnemonic = {});
// The title a user reads from an action text (the inverse of actionText).
QString plainText(const QString& actionText);

// Appends the rows to `menu`: separators, submenus, actions named after their rows (object
// name), each calling `trigger` with its name.
void build(QMenu& menu, const std::vector<MenuRow>& rows, const std::function<void(const QString&)>& trigger);
// Clears `menu` and builds it again.
void rebuild(QMenu& menu, const std::vector<MenuRow>& rows, const std::function<void(const QString&)>& trigger);

} // namespace sv::menus
