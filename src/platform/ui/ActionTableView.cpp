#include "platform/ui/ActionTableView.h"

#include "platform/ui/SymbolIcons.h"

#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace sv {

namespace {

constexpr int kInset = 2;
// A click this far outside a button's square still counts as on it.
constexpr int kSlack = 2;

TableRowActions actionsOf(const QModelIndex& index) {
    return index.data(tableroles::rowActions).value<TableRowActions>();
}

// Each button's square in a cell, in the order of the row's actions.
QList<QRect> buttonRects(const QRect& cell, const TableRowActions& actions) {
    QList<QRect> rects;
    int x = cell.left() + kInset;
    const int top = cell.top() + (cell.height() - ActionTableView::kButtonSize) / 2;
    for (const TableRowAction& action : actions) {
        x += action.gapBefore;
        rects << QRect(x, top, ActionTableView::kButtonSize, ActionTableView::kButtonSize);
        x += ActionTableView::kButtonSize + action.gapAfter;
    }
    return rects;
}

int actionIndexAt(const QRect& cell, const TableRowActions& actions, const QPoint& point) {
    const QList<QRect> rects = buttonRects(cell, actions);
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects[i].adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(point))
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Draws the row's buttons as symbols in the text colour and gives each its own tooltip.
class RowActionsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        base.icon = QIcon();
        QStyledItemDelegate::paint(painter, base, QModelIndex());
        const TableRowActions actions = actionsOf(index);
        const QList<QRect> rects = buttonRects(option.rect, actions);
        const QColor colour = option.palette.color(QPalette::Active, QPalette::WindowText);
        painter->save();
        painter->setClipRect(option.rect);
        for (qsizetype i = 0; i < actions.size(); ++i)
            icon(actions[i].symbol, colour).paint(painter, rects[i]);
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const TableRowActions actions = actionsOf(index);
        const int at = actionIndexAt(option.rect, actions, event->pos());
        if (at < 0) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), actions[at].help, view,
                           buttonRects(option.rect, actions)[at]);
        return true;
    }

private:
    // Drawn once per symbol and colour, not on every paint of every row.
    QIcon icon(const QString& symbol, const QColor& colour) const {
        const QString key = symbol + QLatin1Char('/') + colour.name(QColor::HexArgb);
        auto found = m_icons.constFind(key);
        if (found == m_icons.cend())
            found = m_icons.insert(key, symbolicons::templateIcon(symbol, colour, ActionTableView::kButtonSize));
        return *found;
    }

    mutable QHash<QString, QIcon> m_icons;
};

ActionTableView::ActionTableView(QWidget* parent)
    : QTreeView(parent)
    , m_delegate(new RowActionsDelegate(this)) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    connect(header(), &QHeaderView::sectionResized, this, &ActionTableView::keepMinimum);
}

void ActionTableView::setColumns(const QList<TableColumn>& columns) {
    m_columns = columns;
    QHeaderView* head = header();
    // No section narrower than the narrowest a column allows.
    int least = 1 << 20;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const TableColumn& column = columns[i];
        const int section = static_cast<int>(i);
        // The cell's text margins on either side (as the style draws them) and a little room.
        const int fit = column.fitText.isEmpty() ? 0 : fontMetrics().horizontalAdvance(column.fitText) + 16;
        head->resizeSection(section, std::max(column.width, fit));
        switch (column.sizing) {
        case TableColumn::Sizing::Fixed:
            head->setSectionResizeMode(section, QHeaderView::Fixed);
            break;
        case TableColumn::Sizing::Resizable:
            head->setSectionResizeMode(section, QHeaderView::Interactive);
            break;
        case TableColumn::Sizing::Stretch:
            head->setSectionResizeMode(section, QHeaderView::Stretch);
            break;
        }
        setItemDelegateForColumn(section, column.rowActions ? m_delegate : nullptr);
        least = std::min(least, column.sizing == TableColumn::Sizing::Fixed ? head->sectionSize(section)
                                : column.minimum > 0                        ? column.minimum
                                                                            : kButtonSize);
    }
    if (!columns.isEmpty())
        head->setMinimumSectionSize(least);
}

int ActionTableView::actionsColumn() const {
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].rowActions)
            return static_cast<int>(i);
    return -1;
}

void ActionTableView::keepMinimum(int section, int /*oldSize*/, int newSize) {
    if (section < 0 || section >= m_columns.size())
        return;
    const TableColumn& column = m_columns[section];
    if (column.sizing == TableColumn::Sizing::Resizable && newSize < column.minimum)
        header()->resizeSection(section, column.minimum);
}

QRect ActionTableView::actionRect(int row, const QString& name) const {
    const int column = actionsColumn();
    if (!model() || column < 0)
        return {};
    const QModelIndex index = model()->index(row, column);
    const TableRowActions actions = actionsOf(index);
    const QList<QRect> rects = buttonRects(visualRect(index), actions);
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i].name == name)
            return rects[i];
    return {};
}

std::pair<int, TableRowAction> ActionTableView::actionAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != actionsColumn())
        return {-1, {}};
    const TableRowActions actions = actionsOf(index);
    const int at = actionIndexAt(visualRect(index), actions, point);
    if (at < 0)
        return {-1, {}};
    return {index.row(), actions[at]};
}

void ActionTableView::mousePressEvent(QMouseEvent* event) {
    m_pressRow = -1;
    m_pressAction.clear();
    if (event->button() == Qt::LeftButton) {
        const auto [row, action] = actionAt(event->position().toPoint());
        if (row >= 0) {
            m_pressRow = row;
            m_pressAction = action.name;
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void ActionTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressRow >= 0) {
        const auto [row, action] = actionAt(event->position().toPoint());
        const int pressed = m_pressRow;
        m_pressRow = -1;
        if (row == pressed && action.name == m_pressAction) {
            if (action.opensMenu) {
                const QRect anchor = actionRect(row, action.name);
                Q_EMIT menuRequested(row, action.name,
                                     QRect(viewport()->mapToGlobal(anchor.topLeft()), anchor.size()));
            } else {
                Q_EMIT actionTriggered(row, action.name);
            }
        }
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void ActionTableView::mouseMoveEvent(QMouseEvent* event) {
    // A button press is not the start of a drag or a rubber band.
    if (m_pressRow >= 0) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void ActionTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click on a button is a click of its own.
    if (event->button() == Qt::LeftButton && actionAt(event->position().toPoint()).first >= 0) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

} // namespace sv
