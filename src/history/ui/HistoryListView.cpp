#include "history/ui/HistoryListView.h"

#include "history/HistoryWindowModel.h"
#include "history/ui/HistoryListAccessible.h"
#include "history/ui/HistoryRowDelegate.h"
#include "platform/ui/MenuBuilder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace sv {

HistoryListView::HistoryListView(HistoryWindowModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(new HistoryRowDelegate(model->uploads(), this)) {
    setObjectName(QStringLiteral("uploads"));
    installHistoryListAccessible();
    // Before the model: with one, changing the scroll mode places every row at once.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setModel(model->uploads());
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setMouseTracking(true);
    m_delegate->setHideImages(model->hideImages());
    connect(model, &HistoryWindowModel::hideImagesChanged, this, [this] {
        m_delegate->setHideImages(m_model->hideImages());
        viewport()->update();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryListView::selectionToModel);
    connect(&model->history(), &HistoryViewModel::selectedUploadsChanged, this, &HistoryListView::showSelection);
    connect(model->uploads(), &HistoryUploadListModel::previewChanged, this,
            [this](int row) { viewport()->update(visualRect(this->model()->index(row, 0))); });
    connect(model->uploads(), &QAbstractItemModel::modelReset, this, &HistoryListView::showSelection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryListView::prefetchLater);
}

void HistoryListView::prefetchLater() {
    if (m_prefetchPending)
        return;
    m_prefetchPending = true;
    QTimer::singleShot(0, this, [this] {
        m_prefetchPending = false;
        const QModelIndex top = indexAt(QPoint(0, 0));
        if (!top.isValid())
            return;
        const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
        const int last = bottom.isValid() ? bottom.row() : model()->rowCount() - 1;
        const int shown = last - top.row() + 1;
        m_model->history().list().prefetch(top.row() - shown, last + 2 * shown);
    });
}

void HistoryListView::doItemsLayout() {
    // The heights are asked for here, when the rows are placed, and not before: the model reads
    // them meanwhile.
    if (model() == m_model->uploads())
        followRowHeights();
    QListView::doItemsLayout();
}

void HistoryListView::followRowHeights() {
    // The whole list is placed at once, so that its scroll range is whole from the start: rows of
    // one height by arithmetic, rows of mixed heights each from the height the model tells from
    // the upload's tags without reading the upload.
    setUniformItemSizes(m_model->uploads()->uniformRows());
    setLayoutMode(QListView::SinglePass);
}

void HistoryListView::selectionToModel() {
    if (m_syncing)
        return;
    QSet<qint64> keys;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        keys.insert(m_model->uploads()->keyAt(index.row()));
    m_syncing = true;
    m_model->history().setSelectedUploads(keys);
    m_syncing = false;
}

void HistoryListView::showSelection() {
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection selection;
    for (const qint64 key : m_model->history().selectedUploads()) {
        const int row = m_model->uploads()->rowOfKey(key);
        if (row >= 0)
            selection.select(model()->index(row, 0), model()->index(row, 0));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void HistoryListView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    m_pressAt = pos;
    m_pressKey = index.isValid() ? m_model->uploads()->keyAt(index.row()) : 0;
    const QRect rect = visualRect(index);
    m_pressOnPreview = index.isValid() && !m_model->hideImages() &&
                       HistoryRowDelegate::previewRect(rect).contains(pos);
    m_pressButton = index.isValid() && event->button() == Qt::LeftButton ? HistoryRowDelegate::buttonAt(rect, pos) : -1;
    // A button acts alone; it does not change the selection.
    if (m_pressButton >= 0)
        return;
    QListView::mousePressEvent(event);
}

void HistoryListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int button = m_pressButton;
    m_pressButton = -1;
    if (button >= 0) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid() && m_model->uploads()->keyAt(index.row()) == m_pressKey &&
            HistoryRowDelegate::buttonAt(visualRect(index), pos) == button)
            pressRowButton(m_pressKey, button);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void HistoryListView::pressRowButton(qint64 key, int button) {
    if (button == 0)
        m_model->copyRow(key);
    else if (button == 1)
        m_model->openRow(key);
    else if (button == 2)
        m_model->deleteRowFromServer(key);
}

void HistoryListView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_pressOnPreview || m_pressKey == 0) {
        if (m_pressButton < 0)
            QListView::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // One upload, its link as plain text and nothing else; without a link the drag is empty.
    auto* data = new QMimeData;
    if (const std::optional<QString> link = m_model->dragText(m_pressKey))
        data->setText(*link);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    m_pressOnPreview = false;
    drag->exec(Qt::CopyAction);
}

QMenu* HistoryListView::menuForRow(int row, QWidget* parent) {
    const qint64 key = m_model->uploads()->keyAt(row);
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("uploadMenu"));
    const QPointer<HistoryWindowModel> model(m_model);
    menus::build(*menu, m_model->uploadMenu(key), [model, key](const QString& name) {
        if (model)
            model->performUploadMenu(key, name);
    });
    return menu;
}

void HistoryListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu* menu = menuForRow(index.row(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace sv
