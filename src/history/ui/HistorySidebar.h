#pragma once

// The history window's sidebar: its sections (TAGS, DEVICES when there are any, FILE TYPES,
// CONNECTIONS) with their rows (a section's title is never the keyboard's current row nor drawn
// with focus), multiple selection across sections, and the menu of tag rows.

#include "history/HistoryFilterItem.h"

#include <QHash>
#include <QTreeWidget>

namespace sv {

class HistoryWindowModel;

class HistorySidebar : public QTreeWidget {
    Q_OBJECT
public:
    HistorySidebar(HistoryWindowModel* model, QWidget* parent = nullptr);

    // The section titles in their order, as shown.
    QStringList sectionTitles() const;
    // The row of an item, null when it is not shown.
    QTreeWidgetItem* rowOf(const HistoryFilterItemPtr& item) const;
    HistoryFilterItemPtr itemOf(const QTreeWidgetItem* row) const { return m_items.value(row); }

    QSize sizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A right-click opens the row's menu without selecting the row (and filtering by it).
    void mousePressEvent(QMouseEvent* event) override;
    // The keyboard never makes a section's title the current row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void rebuild();
    void selectionToModel();

    HistoryWindowModel* m_model;
    QHash<const QTreeWidgetItem*, HistoryFilterItemPtr> m_items;
    QList<const void*> m_shown; // the items shown, a null before each section
    bool m_rebuilding = false;
};

} // namespace sv
