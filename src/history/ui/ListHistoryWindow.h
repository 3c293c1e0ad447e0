#pragma once

// The list-style history window over VXHistoryViewController: a tool bar (the query editor, the
// query's reset, Export, Clear History, the subtitle with the count, the search field), the
// filter outline beside the list of uploads, and the record's context menu.

#include "history/ui/HistoryQueryEditorSheet.h"
#include "platform/ui/ClosingWindow.h"

#include <QMenu>
#include <QPointer>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace sv {

class ListHistoryListView;
class VXHistoryViewController;

class ListHistoryWindow : public ClosingWindow {
    Q_OBJECT
public:
    explicit ListHistoryWindow(VXHistoryViewController* model, QWidget* parent = nullptr);

    VXHistoryViewController* model() const { return m_model; }
    ListHistoryListView* list() const { return m_list; }
    QTreeWidget* outline() const { return m_outline; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* filterButton() const { return m_filter; }
    HistoryQueryEditorSheet* editorSheet() const { return m_sheet; }
    // The record's context menu (the model's uploadObj), made from the model's rows; the one
    // place the menu is built. Shown at `globalPosition` unless `show` is false.
    QMenu* showContextMenu(QPoint globalPosition, bool show = true);

private:
    void buildToolBar();
    void reloadOutline();
    void outlineSelectionChanged();
    void openEditor();

    VXHistoryViewController* m_model;
    ListHistoryListView* m_list;
    QTreeWidget* m_outline;
    QLineEdit* m_search = nullptr;
    QToolButton* m_filter = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_countLabel;
    QPointer<HistoryQueryEditorSheet> m_sheet;
    QPointer<QMenu> m_menu;
    bool m_rebuilding = false;
};

} // namespace sv
