#pragma once

// The "Upload History" window, bound to HistoryWindowModel: the sidebar beside the list (or its
// empty notice), and the tool bar with the sidebar and preview toggles, the tags and more menus,
// the search field and the count. Ctrl+W closes it. Each time it is shown the whole history is
// fetched again; in a long history the sidebar's file types and devices follow once the window
// has been drawn, read off the main thread.

#include "history/ui/TagSheets.h"
#include "platform/ui/ClosingWindow.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace sv {

class HistoryListView;
class HistorySidebar;
class HistoryWindowModel;

class HistoryWindow : public ClosingWindow {
    Q_OBJECT
    // From an appearance whose sidebar lists wait until they are there (a picture of the window
    // is taken once this is false).
    Q_PROPERTY(bool settling READ settling NOTIFY settled)
public:
    // Takes the model.
    explicit HistoryWindow(HistoryWindowModel* model, QWidget* parent = nullptr);

    HistoryWindowModel* model() const { return m_model; }
    HistorySidebar* sidebar() const { return m_sidebar; }
    HistoryListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* tagsButton() const { return m_tags; }
    QToolButton* moreButton() const { return m_more; }
    QToolButton* previewButton() const { return m_preview; }
    QLabel* countLabel() const { return m_count; }
    SymbolPickerSheet* iconSheet() const { return m_iconSheet; }
    bool settling() const { return m_settling; }

Q_SIGNALS:
    // The window has been drawn after an appearance whose sidebar lists waited; they are
    // gathered right after this.
    void drawnBeforeLists();
    // The sidebar lists of the last appearance are there.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void followIconSheet();
    void showListOrNotice();

    HistoryWindowModel* m_model;
    QSplitter* m_split;
    HistorySidebar* m_sidebar;
    QStackedWidget* m_pane;
    HistoryListView* m_list;
    QLineEdit* m_search = nullptr;
    QToolButton* m_tags = nullptr;
    QToolButton* m_more = nullptr;
    QToolButton* m_preview = nullptr;
    QLabel* m_count = nullptr;
    QPointer<SymbolPickerSheet> m_iconSheet;
    QLabel* m_empty = nullptr;
    bool m_listsWaiting = false; // for the next paint of the list or its notice
    bool m_settling = false;     // until the lists that waited are there
    int m_appearance = 0;        // which appearance a gathering of the lists belongs to
};

} // namespace sv
