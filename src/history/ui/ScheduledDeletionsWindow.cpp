#include "history/ui/ScheduledDeletionsWindow.h"

#include "history/ScheduledDeletionsTableModel.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "platform/ui/ActionTableView.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/EmptyStateView.h"
#include "platform/ui/MenuBuilder.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolBar>

namespace sv {

ScheduledDeletionsWindow::ScheduledDeletionsWindow(ScheduledDeletionsViewModel* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    applyMinimumSize(m_model->minimumSize());
    m_bar = addTrailingToolBar();
    m_search = new QLineEdit(m_bar);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(m_model->searchPrompt());
    m_search->setAccessibleName(m_model->searchPrompt());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(180);
    m_search->setMaximumWidth(260);
    bindLineEdit(m_search, m_model, &ScheduledDeletionsViewModel::searchText,
                 &ScheduledDeletionsViewModel::setSearchText, &ScheduledDeletionsViewModel::searchTextChanged);
    connect(m_search, &QLineEdit::returnPressed, m_model, &ScheduledDeletionsViewModel::submitSearch);
    m_bar->addWidget(m_search);

    m_pane = new QStackedWidget(this);
    m_table = new ActionTableView(m_pane);
    m_table->setObjectName(QStringLiteral("uploads"));
    m_table->setModel(m_model->table());
    m_table->setColumns(ScheduledDeletionsTableModel::columns());
    m_pane->addWidget(m_table);
    m_empty = new EmptyStateView(m_pane);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_empty->setSymbol(m_model->emptySymbol());
    m_empty->setTitle(m_model->emptyTitle());
    m_empty->setText(m_model->emptyText());
    m_pane->addWidget(m_empty);
    setCentralWidget(m_pane);

    connect(m_table, &ActionTableView::actionTriggered, m_model, &ScheduledDeletionsViewModel::performRowAction);
    connect(m_table, &ActionTableView::menuRequested, this, [this](int row, const QString&, const QRect& anchor) {
        menuForRow(row)->popup(anchor.bottomLeft());
    });
    connect(m_model, &ScheduledDeletionsViewModel::showsEmptyStateChanged, this,
            &ScheduledDeletionsWindow::showTableOrEmptyState);
    showTableOrEmptyState();
}

QMenu* ScheduledDeletionsWindow::menuForRow(int row) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The row's upload, not its place: a reload may move it while the menu is open.
    const ScheduledDeletionsViewModel::UploadPtr upload =
        row >= 0 && row < m_model->uploads().size() ? m_model->uploads().at(row) : nullptr;
    const QPointer<ScheduledDeletionsViewModel> model(m_model);
    menus::build(*menu, m_model->rowMenu(row), [model, upload](const QString& name) {
        if (model)
            model->performMenu(upload, name);
    });
    return menu;
}

void ScheduledDeletionsWindow::showTableOrEmptyState() {
    const bool empty = m_model->showsEmptyState();
    m_pane->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_table);
    // The search belongs to the table.
    m_bar->setVisible(!empty);
}

void ScheduledDeletionsWindow::showEvent(QShowEvent* event) {
    ClosingWindow::showEvent(event);
    if (!event->spontaneous())
        m_model->startObserving();
}

void ScheduledDeletionsWindow::hideEvent(QHideEvent* event) {
    ClosingWindow::hideEvent(event);
    if (!event->spontaneous())
        m_model->stopObserving();
}

} // namespace sv
