#pragma once

// The tool bar: the tool buttons left to right, wrapping onto another row when the bar is too
// narrow for one, and the trailing items (the hand-offs) together at the right end of the last
// row, or of a row of their own; each row as high as `rowHeight` with its items centred in it.

#include <QLayout>
#include <QList>

namespace sv {

class ToolFlowLayout : public QLayout {
public:
    ToolFlowLayout(int spacing, int rowHeight, QWidget* parent = nullptr);
    ~ToolFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // An item of the group kept together at the right end.
    void addTrailingWidget(QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (when `apply`); the height the rows take.
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> m_items;
    int m_trailingFrom = -1; // the index of the first trailing item
    int m_rowHeight;
};

} // namespace sv
