#include "history/ui/HistorySidebar.h"

#include "history/HistoryWindowModel.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace sv {
namespace {

bool isSection(const QModelIndex& index) {
    return index.isValid() && !index.parent().isValid();
}

// Rows as the style draws them, but a section's title never shows the focus frame (it is a
// heading, not something to act on).
class SidebarRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!isSection(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

HistorySidebar::HistorySidebar(HistoryWindowModel* model, QWidget* parent)
    : QTreeWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("sidebar"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    setMinimumWidth(HistoryWindowModel::kSidebarMinimum);
    setMaximumWidth(HistoryWindowModel::kSidebarMaximum);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new SidebarRowDelegate(this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &HistorySidebar::selectionToModel);
    // Later, never inside the selection change that caused a refetch.
    connect(model, &HistoryWindowModel::sidebarChanged, this, &HistorySidebar::rebuild, Qt::QueuedConnection);
    connect(model, &HistoryWindowModel::selectedFileTypesChanged, this, &HistorySidebar::rebuild,
            Qt::QueuedConnection);
    rebuild();
}

QSize HistorySidebar::sizeHint() const {
    return QSize(HistoryWindowModel::kSidebarIdeal, QTreeWidget::sizeHint().height());
}

QStringList HistorySidebar::sectionTitles() const {
    QStringList titles;
    for (int i = 0; i < topLevelItemCount(); ++i)
        titles << topLevelItem(i)->text(0);
    return titles;
}

QTreeWidgetItem* HistorySidebar::rowOf(const HistoryFilterItemPtr& item) const {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it.value() == item)
            return const_cast<QTreeWidgetItem*>(it.key());
    return nullptr;
}

void HistorySidebar::rebuild() {
    const std::vector<HistorySidebarSection> sections = m_model->sidebarSections();
    QList<const void*> shown;
    for (const HistorySidebarSection& section : sections) {
        shown.append(nullptr);
        for (const HistoryFilterItemPtr& item : section.items)
            shown.append(item.get());
    }
    const HistoryFilterSelection& selected = m_model->selectedFileTypes();
    m_rebuilding = true;
    if (shown == m_shown) {
        // The same rows: only the selection may differ.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            const_cast<QTreeWidgetItem*>(it.key())->setSelected(selected.contains(it.value()));
        m_rebuilding = false;
        return;
    }
    m_shown = shown;
    clear();
    m_items.clear();
    const QColor ink = palette().color(QPalette::WindowText);
    for (const HistorySidebarSection& section : sections) {
        auto* header = new QTreeWidgetItem(this, {section.title});
        header->setFlags(Qt::ItemIsEnabled);
        QFont font = header->font(0);
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        header->setFont(0, font);
        header->setForeground(0, palette().color(QPalette::PlaceholderText));
        for (const HistoryFilterItemPtr& item : section.items) {
            // Rows of the TAGS section sit 4 points in, the others 6.
            const QString inset = section.kind == HistorySidebarSection::Tags ? QStringLiteral(" ") : QStringLiteral("  ");
            auto* row = new QTreeWidgetItem(header, {inset + item->title});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            row->setToolTip(0, item->title);
            if (section.kind == HistorySidebarSection::Tags || section.kind == HistorySidebarSection::Devices)
                row->setIcon(0, symbolicons::templateIcon(item->icon, ink));
            else if (section.kind == HistorySidebarSection::Connections)
                row->setIcon(0, symbolicons::markOrSymbol(connectionicons::providerMark(item->connectionType),
                                                          connectionicons::typeSymbol(item->connectionType), ink));
            else
                row->setIcon(0, item->getIcon());
            m_items.insert(row, item);
            if (selected.contains(item))
                row->setSelected(true);
        }
        header->setExpanded(true);
    }
    m_rebuilding = false;
}

void HistorySidebar::selectionToModel() {
    if (m_rebuilding)
        return;
    HistoryFilterSelection items;
    // The order chosen is kept for the rows still selected; new ones follow.
    const QList<QTreeWidgetItem*> rows = selectedItems();
    for (const HistoryFilterItemPtr& item : m_model->selectedFileTypes())
        if (QTreeWidgetItem* row = rowOf(item); row && rows.contains(row))
            items.append(item);
    for (QTreeWidgetItem* row : rows)
        if (const HistoryFilterItemPtr item = m_items.value(row); item && !items.contains(item))
            items.append(item);
    m_model->setSelectedFileTypes(items);
}

QModelIndex HistorySidebar::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The keyboard moves over the rows; a section's title is passed by, in the direction of
    // the move (Home, Page Up and Up look forward from the top when nothing lies before).
    QModelIndex next = QTreeWidget::moveCursor(action, modifiers);
    if (!isSection(next))
        return next;
    const bool backwards = action == MoveUp || action == MovePrevious || action == MovePageUp ||
                           action == MoveLeft;
    for (const bool down : {!backwards, backwards}) {
        QModelIndex at = next;
        while (isSection(at))
            at = down ? indexBelow(at) : indexAbove(at);
        if (at.isValid())
            return at;
    }
    return currentIndex();
}

void HistorySidebar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void HistorySidebar::contextMenuEvent(QContextMenuEvent* event) {
    const HistoryFilterItemPtr item = m_items.value(itemAt(event->pos()));
    const std::vector<MenuRow> rows = m_model->tagRowMenu(item);
    if (rows.empty())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tagRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<HistoryWindowModel> model(m_model);
    menus::build(*menu, rows, [model, item](const QString& name) {
        if (model)
            model->performTagRowMenu(item, name);
    });
    menu->popup(event->globalPos());
}

} // namespace sv
