#pragma once

// The history's list of uploads: multiple selection mirrored into the view model's selected
// uploads, the row buttons, the upload menu on a secondary click, and a drag from a row's
// preview that carries the link as plain text only.

#include <QListView>
#include <QPoint>

class QMenu;

namespace sv {

class HistoryRowDelegate;
class HistoryWindowModel;

class HistoryListView : public QListView {
    Q_OBJECT
public:
    HistoryListView(HistoryWindowModel* model, QWidget* parent = nullptr);

    HistoryRowDelegate* rowDelegate() const { return m_delegate; }
    // Builds the upload menu of a row, as a secondary click on it would (tests, svtool).
    QMenu* menuForRow(int row, QWidget* parent);
    // The model's selection shown again (after a refetch or a change from elsewhere).
    void showSelection();
    // Places every row, with the model's heights.
    void doItemsLayout() override;
    // What a click on the row's button 0 (copy), 1 (open) or 2 (delete from the server) does.
    void pressRowButton(qint64 key, int button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void selectionToModel();
    void followRowHeights();
    // Loads the rows a viewport either side of the one shown, once the event loop is idle, so
    // that the next scroll step paints rows already read.
    void prefetchLater();

    HistoryWindowModel* m_model;
    HistoryRowDelegate* m_delegate;
    QPoint m_pressAt;
    qint64 m_pressKey = 0;
    bool m_pressOnPreview = false;
    int m_pressButton = -1;
    bool m_syncing = false;
    bool m_prefetchPending = false;
};

} // namespace sv
