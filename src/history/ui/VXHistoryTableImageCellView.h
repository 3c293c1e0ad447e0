#pragma once

// Paints a row of the list-style history window from its ListHistoryRowLook: the preview at the
// leading edge, the file name over the relative date and the connection (its icon and name, or
// "-" and the failed-upload image), the delete button (only for records with a remote path) and
// the menu button at the trailing edge, and a one-pixel separator under the row. Also tells
// where those parts lie, for clicks and drags.

#include "history/ListHistoryRowsModel.h"

#include <QStyledItemDelegate>

namespace sv {

class VXHistoryTableImageCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VXHistoryTableImageCellView(ListHistoryRowsModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QRect previewRect(const QRect& row);
    static QRect menuRect(const QRect& row);
    static QRect deleteRect(const QRect& row);
    enum class Part { None, Preview, Delete, Menu };
    // The part under `point`; the delete button counts only where the row shows it.
    static Part partAt(const QRect& row, const QPoint& point, bool deleteVisible);
    // The width of the dates' column at `font` (the details' font): the widest date the rows
    // write in the user's locale.
    static int dateColumnWidth(const QFont& font);
    // The details' font for a row drawn at `font` (the view's).
    static QFont detailFont(const QFont& font);
    // Where a row's date is written: its column, narrowed only to the room the row has.
    static QRect dateRect(const QRect& row, const QFont& font, const ListHistoryRowLook& look);

private:
    ListHistoryRowsModel* m_model;
};

} // namespace sv
