#pragma once

// The small pieces the history's record menus are made of, as rows (MenuRow).

#include "platform/MenuRow.h"

#include <vector>

namespace sv::menurows {

inline MenuRow entry(const QString& name, const QString& title, bool enabled = true) {
    MenuRow row{name, title};
    row.enabled = enabled;
    return row;
}

// An entry that only informs: never enabled, named so that it is no separator.
inline MenuRow info(const QString& name, const QString& title) {
    return entry(QStringLiteral("info:") + name, title, false);
}

inline MenuRow separator() {
    return MenuRow{};
}

inline MenuRow submenu(const QString& name, const QString& title, std::vector<MenuRow> rows) {
    MenuRow row{name, title};
    row.rows = std::move(rows);
    return row;
}

// The entry of that name, at any depth (submenus themselves are no entries); none without one.
inline const MenuRow* find(const std::vector<MenuRow>& rows, const QString& name) {
    for (const MenuRow& row : rows) {
        if (row.name == name && row.rows.empty())
            return &row;
        if (const MenuRow* inner = find(row.rows, name))
            return inner;
    }
    return nullptr;
}

} // namespace sv::menurows
