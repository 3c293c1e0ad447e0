#include "platform/ui/VXNSMenuButton.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>

namespace sv {

VXNSMenuButton::VXNSMenuButton(QWidget* parent)
    : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &VXNSMenuButton::openMenu);
}

void VXNSMenuButton::setRowMenu(QMenu* menu, QAction* showInChooserItem) {
    m_menu = menu;
    m_showInChooserItem = showInChooserItem;
    if (m_showInChooserItem)
        m_showInChooserItem->setCheckable(true);
}

QPoint VXNSMenuButton::menuPoint() const {
    return geometry().topLeft() + QPoint(35, 30);
}

void VXNSMenuButton::selectRow() {
    if (!m_table || !parentWidget())
        return;
    // The row whose cell holds the button's row view.
    const QPoint inTable = parentWidget()->mapTo(m_table->viewport(), QPoint(1, 1));
    const QModelIndex index = m_table->indexAt(inTable);
    if (index.isValid())
        m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

void VXNSMenuButton::openMenu() {
    if (m_showInChooserItem)
        m_showInChooserItem->setChecked(m_showInChooser);
    selectRow();
    const QPoint global =
        parentWidget() ? parentWidget()->mapToGlobal(menuPoint()) : mapToGlobal(QPoint(35, 30));
    Q_EMIT menuAboutToOpen(global);
    if (m_menu)
        m_menu->popup(global);
}

void VXNSMenuButton::contextMenuEvent(QContextMenuEvent* event) {
    selectRow();
    if (m_menu)
        m_menu->popup(event->globalPos());
}

VXNSMenuButtonNoHighlight::VXNSMenuButtonNoHighlight(QWidget* parent)
    : VXNSMenuButton(parent) {
    setFlat(true);
    setAttribute(Qt::WA_Hover, false);
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
}

} // namespace sv
