#pragma once

// The list-style history window's record menu on the screen: a QMenu made from the rows of a
// ListHistoryMenu, whose submenus take their entries as they arrive, while the menu is open.

#include "platform/MenuRow.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace sv {

class ListHistoryMenu;

namespace listhistorymenu {

// A QMenu (not shown) that owns `model`, runs its entries, follows its later rows and deletes
// itself once it has closed.
QMenu* make(std::unique_ptr<ListHistoryMenu> model, QWidget* parent);
// The same, popped up at `globalPos`.
QMenu* popUp(std::unique_ptr<ListHistoryMenu> model, QWidget* parent, const QPoint& globalPos);

// Brings a menu built from earlier rows up to `rows` without closing it: submenus are filled
// again in place and an entry that has become a submenu is swapped for it; when the entries
// themselves differ the menu is built again.
void refresh(QMenu& menu, const std::vector<MenuRow>& rows,
             const std::function<void(const QString&)>& trigger);

} // namespace listhistorymenu
} // namespace sv
