#include "annotation/editor/ui/ToolFlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace sv {

ToolFlowLayout::ToolFlowLayout(int spacing, int rowHeight, QWidget* parent)
    : QLayout(parent)
    , m_rowHeight(rowHeight) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

ToolFlowLayout::~ToolFlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ToolFlowLayout::addItem(QLayoutItem* item) {
    m_items << item;
}

QLayoutItem* ToolFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize ToolFlowLayout::minimumSize() const {
    // The widest item on a row of its own.
    QSize size(0, m_rowHeight);
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize ToolFlowLayout::sizeHint() const {
    // Everything on one row.
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
    return {width, m_rowHeight};
}

void ToolFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ToolFlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    bool rowStarted = false;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        if (rowStarted && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += m_rowHeight;
            rowStarted = false;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y + (m_rowHeight - hint.height()) / 2), hint));
        x += hint.width() + spacing();
        rowStarted = true;
    }
    return y + m_rowHeight - rect.y();
}

} // namespace sv
