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

void ToolFlowLayout::addTrailingWidget(QWidget* widget) {
    if (m_trailingFrom < 0)
        m_trailingFrom = int(m_items.size());
    addWidget(widget);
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
    const int leading = m_trailingFrom < 0 ? int(m_items.size()) : m_trailingFrom;
    int x = rect.x();
    int y = rect.y();
    bool rowStarted = false;
    const auto place = [&](QLayoutItem* item, int at) {
        const QSize hint = item->sizeHint();
        if (apply)
            item->setGeometry(QRect(QPoint(at, y + (m_rowHeight - hint.height()) / 2), hint));
    };
    for (int i = 0; i < leading; ++i) {
        QLayoutItem* item = m_items.at(i);
        if (item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        if (rowStarted && x + w > rect.right() + 1) {
            x = rect.x();
            y += m_rowHeight;
            rowStarted = false;
        }
        place(item, x);
        x += w + spacing();
        rowStarted = true;
    }
    // The trailing group, right-aligned where it fits, else on a row of its own.
    int group = 0;
    for (int i = leading; i < m_items.size(); ++i)
        if (!m_items.at(i)->isEmpty())
            group += m_items.at(i)->sizeHint().width() + (group > 0 ? spacing() : 0);
    if (group > 0) {
        if (rowStarted && x + group > rect.right() + 1) {
            y += m_rowHeight;
            rowStarted = false;
        }
        int at = std::max(rect.x(), rect.right() + 1 - group);
        for (int i = leading; i < m_items.size(); ++i)
            if (QLayoutItem* item = m_items.at(i); !item->isEmpty()) {
                place(item, at);
                at += item->sizeHint().width() + spacing();
            }
    }
    return y + m_rowHeight - rect.y();
}

} // namespace sv
