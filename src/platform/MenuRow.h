#pragma once

// One row of a menu, as a model describes it and the kit's menu builder makes it: an action
// name (empty: a separator), its title as the user reads it (an "&" is an ampersand, never a
// mnemonic), the letter to underline when there is one on purpose, and the rows of a submenu.

#include <QChar>
#include <QString>
#include <vector>

namespace sv {

struct MenuRow {
    QString name;  // empty: a separator
    QString title;
    QChar mnemonic{};           // the letter of `title` to underline; none by default
    std::vector<MenuRow> rows{};  // not empty: a submenu
    bool enabled = true;
    bool checkable = false;
    bool checked = false;

    bool isSeparator() const { return name.isEmpty() && rows.empty(); }
};

} // namespace sv
