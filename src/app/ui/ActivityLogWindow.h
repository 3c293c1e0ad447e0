#pragma once

// The "Activity Log" window, bound to ActivityLogWindowModel: a tool bar with the button that
// empties the log and, beside the table, its search field; the table of events, newest first,
// or the empty state when nothing has been logged. The log loads each time the window appears
// and is let go when it hides.

#include "platform/ui/ClosingWindow.h"

class QLineEdit;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace sv {

class ActionTableView;
class ActivityLogWindowModel;
class EmptyStateView;

class ActivityLogWindow : public ClosingWindow {
    Q_OBJECT
public:
    // Takes the model.
    explicit ActivityLogWindow(ActivityLogWindowModel* model, QWidget* parent = nullptr);

    ActivityLogWindowModel* model() const { return m_model; }
    ActionTableView* events() const { return m_list; }
    EmptyStateView* emptyState() const { return m_empty; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* clearButton() const { return m_clear; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTableOrEmptyState();

    ActivityLogWindowModel* m_model;
    QToolBar* m_bar;
    QToolButton* m_clear;
    QAction* m_searchItem;
    QLineEdit* m_search;
    QStackedWidget* m_pane;
    ActionTableView* m_list;
    EmptyStateView* m_empty;
};

} // namespace sv
