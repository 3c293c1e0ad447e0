#pragma once

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace sv {

// The menu button of a connection-list row: the menu opens at a fixed place under the button,
// the row is selected first, and the "offer in the chooser" item's check mirrors showInChooser.
class VXNSMenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit VXNSMenuButton(QWidget* parent = nullptr);
    void setRowMenu(QMenu* menu, QAction* showInChooserItem);
    void setTableView(QTableView* table) { m_table = table; }
    void setShowInChooser(bool on) { m_showInChooser = on; }
    bool showInChooser() const { return m_showInChooser; }
    // Where the menu opens: 35 right of the button's origin and 30 below its top, in its parent.
    QPoint menuPoint() const;
    void openMenu();

Q_SIGNALS:
    void menuAboutToOpen(QPoint globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void selectRow();

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_showInChooserItem;
    QPointer<QTableView> m_table;
    bool m_showInChooser = false;
};

// A row menu button that never shows a hover highlight.
class VXNSMenuButtonNoHighlight : public VXNSMenuButton {
    Q_OBJECT
public:
    explicit VXNSMenuButtonNoHighlight(QWidget* parent = nullptr);
};

} // namespace sv
