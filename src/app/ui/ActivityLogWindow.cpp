#include "app/ui/ActivityLogWindow.h"

#include "app/ActivityLogWindowModel.h"
#include "platform/ui/ActionTableView.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/EmptyStateView.h"
#include "platform/ui/SymbolIcons.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace sv {

ActivityLogWindow::ActivityLogWindow(ActivityLogWindowModel* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    applyMinimumSize(m_model->minimumSize());
    m_bar = addTrailingToolBar();
    m_clear = new QToolButton(m_bar);
    m_clear->setObjectName(QStringLiteral("clearLog"));
    m_clear->setToolTip(m_model->clearHelp());
    m_clear->setAccessibleName(m_model->clearHelp());
    m_clear->setAutoRaise(true);
    m_clear->setIcon(symbolicons::templateIcon(m_model->clearSymbol(), palette().color(QPalette::WindowText)));
    connect(m_clear, &QToolButton::clicked, m_model, &ActivityLogWindowModel::clearLog);
    m_bar->addWidget(m_clear);
    m_search = new QLineEdit(m_bar);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(m_model->searchPrompt());
    m_search->setAccessibleName(m_model->searchPrompt());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(180);
    m_search->setMaximumWidth(260);
    bindLineEdit(m_search, m_model, &ActivityLogWindowModel::searchText, &ActivityLogWindowModel::setSearchText,
                 &ActivityLogWindowModel::searchTextChanged);
    connect(m_search, &QLineEdit::returnPressed, m_model, &ActivityLogWindowModel::submitSearch);
    m_searchItem = m_bar->addWidget(m_search);

    m_pane = new QStackedWidget(this);
    m_list = new ActionTableView(m_pane);
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setModel(m_model->events());
    m_list->setColumns(ActivityLogEventsModel::columns());
    m_pane->addWidget(m_list);
    m_empty = new EmptyStateView(m_pane);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_empty->setSymbol(m_model->emptySymbol());
    m_empty->setTitle(m_model->emptyTitle());
    m_empty->setText(m_model->emptyText());
    m_pane->addWidget(m_empty);
    setCentralWidget(m_pane);

    connect(m_list, &ActionTableView::actionTriggered, m_model, &ActivityLogWindowModel::performRowAction);
    connect(m_model, &ActivityLogWindowModel::showsEmptyStateChanged, this,
            &ActivityLogWindow::showTableOrEmptyState);
    showTableOrEmptyState();
}

void ActivityLogWindow::showTableOrEmptyState() {
    const bool empty = m_model->showsEmptyState();
    m_pane->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_list);
    // The search belongs to the table; the trash button stays.
    m_searchItem->setVisible(!empty);
}

void ActivityLogWindow::showEvent(QShowEvent* event) {
    ClosingWindow::showEvent(event);
    if (!event->spontaneous())
        m_model->startObserving();
}

void ActivityLogWindow::hideEvent(QHideEvent* event) {
    ClosingWindow::hideEvent(event);
    if (!event->spontaneous())
        m_model->stopObserving();
}

} // namespace sv
