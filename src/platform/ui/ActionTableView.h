#pragma once

// The kit's table of a list window: titled columns sized as the model's TableColumn list says,
// rows of one height that cannot be selected or sorted, text elided, each cell's tooltip from the
// model, and a column of row buttons drawn from the model's rowActions role (a tooltip each). A
// click on a button reports the row and the button's name; a button that opens a menu reports
// where the menu belongs instead, and the window shows the model's menu there.

#include "platform/TableColumn.h"

#include <QTreeView>

namespace sv {

class RowActionsDelegate;

class ActionTableView : public QTreeView {
    Q_OBJECT
public:
    explicit ActionTableView(QWidget* parent = nullptr);

    // The model first, then its columns (as many as the model has).
    void setColumns(const QList<TableColumn>& columns);
    const QList<TableColumn>& columns() const { return m_columns; }

    // Where a row's button is drawn, in viewport coordinates; empty when the row has none.
    QRect actionRect(int row, const QString& name) const;
    // The button under a viewport point, with its row; an empty name for none.
    std::pair<int, TableRowAction> actionAt(const QPoint& point) const;

    static constexpr int kButtonSize = 14;

Q_SIGNALS:
    void actionTriggered(int row, const QString& name);
    // A menu button: the menu opens below `anchor` (global coordinates).
    void menuRequested(int row, const QString& name, const QRect& anchor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int actionsColumn() const;
    void keepMinimum(int section, int oldSize, int newSize);

    QList<TableColumn> m_columns;
    RowActionsDelegate* m_delegate;
    int m_pressRow = -1;
    QString m_pressAction;
};

} // namespace sv
