#pragma once

// How a model describes the columns of a table window and the buttons of a row: each column's
// title and width (fixed, resizable from an ideal width down to a minimum, or taking the room that
// is left), and, in a column of row buttons, which buttons a row shows (a symbol with its help
// text, the gaps around it, and whether it opens a menu rather than acting). The table of the
// window kit draws them.

#include <QList>
#include <QMetaType>
#include <QString>

namespace sv {

struct TableColumn {
    enum class Sizing { Fixed, Resizable, Stretch };

    QString title;
    int width = 100;   // logical points: the fixed or ideal width
    int minimum = 0;   // the least a user may narrow a resizable column to
    Sizing sizing = Sizing::Fixed;
    bool rowActions = false; // the row's buttons (rowActionsRole), not text
    // Text the column must show whole (a long date in the user's format); it widens the column
    // beyond `width` where the font needs it.
    QString fitText = {};
};

struct TableRowAction {
    QString name;   // what the model performs
    QString symbol; // symbol name (SymbolNames.h)
    QString help;   // the button's tooltip
    int gapBefore = 0;
    int gapAfter = 0;
    bool opensMenu = false;

    bool operator==(const TableRowAction&) const = default;
};
using TableRowActions = QList<TableRowAction>;

namespace tableroles {
// A row's buttons, as TableRowActions, in the column that shows them.
inline constexpr int rowActions = Qt::UserRole + 64;
} // namespace tableroles

} // namespace sv

Q_DECLARE_METATYPE(sv::TableRowActions)
