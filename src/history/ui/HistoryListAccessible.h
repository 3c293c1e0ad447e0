#pragma once

// What assistive technologies read of the history list: the list, a row per upload (named by its
// file, selected as the list's selection is) and in each row the three buttons it draws, named by
// their help texts and pressed as a click presses them.

#include <QAccessibleWidget>

namespace sv {

class HistoryListView;

// Answers for HistoryListView; installed once, by the first list.
void installHistoryListAccessible();

class HistoryListAccessible : public QAccessibleWidget {
public:
    explicit HistoryListAccessible(HistoryListView* view);
    ~HistoryListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    HistoryListView* view() const;
    // One interface per upload asked for, kept while the list lives.
    mutable QHash<qint64, QAccessible::Id> m_rows;
};

} // namespace sv
