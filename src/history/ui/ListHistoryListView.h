#pragma once

// The list of the list-style history window. A click (mouse up) opens a row's direct link, a
// double click its link; holding the mouse on a row for 0.2 s drags out its direct link and its
// local image (a release before then drags nothing); a right click reports the row
// (SkyvesselHistoryItemRightClick); the delete and menu buttons of a row act on it. The preview
// of the row under the pointer is a VXPreviewImageView laid over the painted one, so it shows the
// hover preview and opens the record's link when clicked.

#include <QListView>
#include <QPointer>
#include <QTimer>

namespace sv {

class VXHistoryViewController;
class VXHistoryTableImageCellView;
class VXPreviewImageView;

class ListHistoryListView : public QListView {
    Q_OBJECT
public:
    ListHistoryListView(VXHistoryViewController* model, QWidget* parent = nullptr);

    VXHistoryTableImageCellView* rowDelegate() const { return m_delegate; }
    VXPreviewImageView* preview() const { return m_preview; }
    // The row the hover preview lies over; -1 for none.
    int previewRow() const { return m_previewRow; }
    // Lays the hover preview over a row's picture (what moving the pointer there does).
    void placePreview(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void startDrag(int row);

    VXHistoryViewController* m_model;
    VXHistoryTableImageCellView* m_delegate;
    VXPreviewImageView* m_preview;
    int m_previewRow = -1;
    int m_pressRow = -1;
    bool m_abortDrag = true;
    QTimer m_dragTimer;
};

} // namespace sv
