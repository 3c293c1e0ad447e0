#include "history/ui/ListHistoryListView.h"

#include "history/VXHistoryViewController.h"
#include "history/ui/VXHistoryTableImageCellView.h"
#include "popover/ui/VXPreviewImageView.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace sv {

ListHistoryListView::ListHistoryListView(VXHistoryViewController* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(new VXHistoryTableImageCellView(model->rows(), this))
    , m_preview(new VXPreviewImageView(viewport())) {
    setObjectName(QStringLiteral("uploads"));
    setModel(model->rows());
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->hide();
    m_preview->setThumbnailPath(
        [model](const QString& identifier) { return model->previewFile(identifier); });
    m_preview->setOpenUrl([model](const QString& link) { model->openLink(link); });
    m_dragTimer.setSingleShot(true);
    m_dragTimer.setInterval(200);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] {
        if (!m_abortDrag && m_pressRow >= 0)
            startDrag(m_pressRow);
    });
    connect(model->rows(), &QAbstractItemModel::modelReset, this, [this] {
        m_preview->closePopover();
        m_preview->hide();
        m_previewRow = -1;
    });
}

void ListHistoryListView::placePreview(int row) {
    if (row == m_previewRow && m_preview->isVisible())
        return;
    m_preview->closePopover();
    const QModelIndex index = model()->index(row, 0);
    const HistoryStore::UploadPtr upload = m_model->recordAt(row);
    if (!index.isValid() || !upload) {
        m_preview->hide();
        m_previewRow = -1;
        return;
    }
    m_previewRow = row;
    m_preview->setUpload(*upload);
    m_preview->setImage(m_model->rows()->preview(row));
    m_preview->setGeometry(VXHistoryTableImageCellView::previewRect(visualRect(index)));
    m_preview->show();
}

void ListHistoryListView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && VXHistoryTableImageCellView::previewRect(visualRect(index))
                               .contains(event->position().toPoint()))
        placePreview(index.row());
    else if (m_previewRow >= 0 && !m_preview->geometry().contains(event->position().toPoint())) {
        m_preview->closePopover();
        m_preview->hide();
        m_previewRow = -1;
    }
    // The drag starts from the timer, not from the movement.
    if (event->buttons() & Qt::LeftButton)
        return;
    QListView::mouseMoveEvent(event);
}

void ListHistoryListView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    if (!m_preview->underMouse()) {
        m_preview->closePopover();
        m_preview->hide();
        m_previewRow = -1;
    }
}

void ListHistoryListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    m_preview->closePopover();
    m_preview->hide();
    m_previewRow = -1;
}

void ListHistoryListView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::RightButton) {
        QListView::mousePressEvent(event);
        if (index.isValid())
            m_model->rowRightClicked(index.row(), event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    const QRect rect = visualRect(index);
    const bool deleteVisible = m_model->rows()->look(index.row()).deleteVisible;
    switch (VXHistoryTableImageCellView::partAt(rect, at, deleteVisible)) {
    case VXHistoryTableImageCellView::Part::Menu: {
        // The menu hangs below the button, as from a press 40 points right of its left edge
        // and 25 below its top.
        const QRect button = VXHistoryTableImageCellView::menuRect(rect);
        m_model->menuForUpload(index.row(),
                               viewport()->mapToGlobal(button.topLeft() + QPoint(0, 25)));
        return;
    }
    case VXHistoryTableImageCellView::Part::Delete:
        m_model->deleteAction(index.row());
        return;
    default:
        break;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // The press is the row's own: a drag follows unless the mouse is let go first.
    m_pressRow = index.row();
    m_model->rowPressed(m_pressRow);
    m_abortDrag = false;
    m_dragTimer.start();
}

void ListHistoryListView::mouseReleaseEvent(QMouseEvent* event) {
    m_abortDrag = true;
    m_dragTimer.stop();
    const int row = m_pressRow;
    m_pressRow = -1;
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && row >= 0 &&
        indexAt(event->position().toPoint()).row() == row)
        m_model->rowClicked(row);
}

void ListHistoryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        m_model->doubleClick(index.row());
    else
        QListView::mouseDoubleClickEvent(event);
}

void ListHistoryListView::startDrag(int row) {
    const std::optional<ListHistoryDrag> content = m_model->dragContent(row);
    if (!content)
        return;
    auto* mime = new QMimeData;
    if (!content->text.isEmpty())
        mime->setText(content->text);
    if (!content->image.isNull())
        mime->setImageData(content->image);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QRect rect = visualRect(model()->index(row, 0));
    drag->setPixmap(viewport()->grab(rect));
    drag->setHotSpot(mapFromGlobal(QCursor::pos()) - rect.topLeft());
    m_pressRow = -1;
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace sv
