#pragma once

// The "Scheduled Automatic File Deletions" window, bound to ScheduledDeletionsViewModel: the
// table of scheduled uploads with its search field in the tool bar, or the empty state when
// nothing is scheduled. The list loads each time the window appears and is let go when it hides.

#include "platform/ui/ClosingWindow.h"

class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace sv {

class ActionTableView;
class EmptyStateView;
class ScheduledDeletionsViewModel;

class ScheduledDeletionsWindow : public ClosingWindow {
    Q_OBJECT
public:
    // Takes the model.
    explicit ScheduledDeletionsWindow(ScheduledDeletionsViewModel* model, QWidget* parent = nullptr);

    ScheduledDeletionsViewModel* model() const { return m_model; }
    ActionTableView* table() const { return m_table; }
    EmptyStateView* emptyState() const { return m_empty; }
    QLineEdit* searchField() const { return m_search; }
    QToolBar* toolBar() const { return m_bar; }
    // The menu of a row's "..." button, as a click on it opens it (tests).
    QMenu* menuForRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTableOrEmptyState();

    ScheduledDeletionsViewModel* m_model;
    QToolBar* m_bar;
    QLineEdit* m_search;
    QStackedWidget* m_pane;
    ActionTableView* m_table;
    EmptyStateView* m_empty;
};

} // namespace sv
