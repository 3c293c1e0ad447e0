#pragma once

// One row of a menu, as a model describes it and the kit's menu builder makes it: an action
// name (empty: a separator), its title as the user reads it (an "&" is an ampersand, never a
// mnemonic), the letter to underline when there is one on purpose, the key equivalent shown at
// its end (Qt's portable text, "Ctrl+Alt+S", shown only: the global shortcut does the work), and
// the rows of a submenu.

#include <QChar>
#include <QString>
#include <vector>

namespace sv {

struct MenuRow {
    QString name; // empty: a separator
    QString title;
    QChar mnemonic{};            // the letter of `title` to underline; none by default
    std::vector<MenuRow> rows{}; // not empty: a submenu
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    QString keyEquivalent{}; // empty: none
    QString toolTip{};       // empty: none

    bool isSeparator() const { return name.isEmpty() && rows.empty(); }
};

} // namespace sv
