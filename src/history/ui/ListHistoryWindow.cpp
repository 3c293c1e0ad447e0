#include "history/ui/ListHistoryWindow.h"

#include "history/VXHistoryViewController.h"
#include "history/ui/HistoryQueryEditorSheet.h"
#include "history/ui/ListHistoryListView.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "platform/SymbolNames.h"
#include "store/ConnectionIcons.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sv {
namespace {

QIcon symbol(const QWidget* widget, const QString& name) {
    return symbolicons::templateIcon(name, widget->palette().color(QPalette::WindowText));
}

// The tool bar's query image: the bundled picture of that name, else a symbol.
QIcon filterIcon(const QWidget* widget, const QString& image, bool active) {
    const QString bundled = QStringLiteral(":/history/%1.png").arg(image);
    if (QFile::exists(bundled))
        return QIcon(bundled);
    return symbol(widget,
                  active ? symbols::checkmarkCircleFill : symbols::listBullet);
}

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& help) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

ListHistoryWindow::ListHistoryWindow(VXHistoryViewController* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    if (!m_model->parent())
        m_model->setParent(this);
    setObjectName(VXHistoryViewController::windowName());

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("split"));
    split->setChildrenCollapsible(false);
    m_outline = new QTreeWidget(split);
    m_outline->setObjectName(QStringLiteral("filterOutline"));
    m_outline->setHeaderHidden(true);
    m_outline->setRootIsDecorated(true);
    m_outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outline->setMinimumWidth(140);
    connect(m_outline, &QTreeWidget::itemSelectionChanged, this,
            &ListHistoryWindow::outlineSelectionChanged);

    auto* pane = new QWidget(split);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_countLabel = new QLabel(pane);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAlignment(Qt::AlignCenter);
    QFont small = m_countLabel->font();
    small.setPixelSize(11);
    m_countLabel->setFont(small);
    makeSecondary(m_countLabel);
    bindText(m_countLabel, m_model, &VXHistoryViewController::countLabelText,
             &VXHistoryViewController::listChanged);
    bindVisible(m_countLabel, m_model, &VXHistoryViewController::countLabelVisible,
                &VXHistoryViewController::listChanged);
    column->addWidget(m_countLabel);
    m_list = new ListHistoryListView(m_model, pane);
    column->addWidget(m_list, 1);
    split->addWidget(m_outline);
    split->addWidget(pane);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({180, m_model->initialSize().width() - 180});
    setCentralWidget(split);

    buildToolBar();
    // The outline is made again on a later turn: the request can come from its own selection
    // change, while the tree is still telling of it.
    connect(m_model, &VXHistoryViewController::outlineReloadRequested, this,
            &ListHistoryWindow::reloadOutline, Qt::QueuedConnection);
    connect(m_model, &VXHistoryViewController::outlineExpandRequested, m_outline,
            &QTreeWidget::expandAll, Qt::QueuedConnection);
    connect(m_model, &VXHistoryViewController::predicateEditorRequested, this,
            &ListHistoryWindow::openEditor);
    connect(m_model, &VXHistoryViewController::contextMenuRequested, this,
            [this](QPoint at) { showContextMenu(at); });
    connect(m_model, &VXHistoryViewController::contextMenuChanged, this, [this] {
        if (!m_menu)
            return;
        const QPointer<VXHistoryViewController> model(m_model);
        menus::rebuild(*m_menu, m_model->menuWithItem(), [model](const QString& name) {
            if (model)
                model->performMenuEntry(name);
        });
    });
    m_model->windowDidLoad();
}

void ListHistoryWindow::buildToolBar() {
    auto* bar = addToolBar(m_model->windowTitle());
    bar->setObjectName(QStringLiteral("listHistoryToolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);

    m_filter = toolButton(bar, QStringLiteral("filterItem"), m_model->queryHelp());
    bindProperty(m_filter, m_model, &VXHistoryViewController::queryChanged, [this] {
        const bool active = m_model->searchPredicate().has_value();
        m_filter->setIcon(filterIcon(this, m_model->filterImage(), active));
        m_filter->setProperty("image", m_model->filterImage());
    });
    connect(m_filter, &QToolButton::clicked, m_model,
            &VXHistoryViewController::showPredicateEditor);
    QToolButton* reset = toolButton(bar, QStringLiteral("resetFilter"), m_model->resetQueryHelp());
    reset->setIcon(symbol(this, symbols::xmarkCircle));
    bindProperty(reset, m_model, &VXHistoryViewController::queryChanged,
                 [reset, this] { reset->setEnabled(m_model->searchPredicate().has_value()); });
    connect(reset, &QToolButton::clicked, m_model, &VXHistoryViewController::resetFilterAction);
    bar->addSeparator();
    QToolButton* exportButton = toolButton(bar, QStringLiteral("export"), m_model->exportHelp());
    exportButton->setIcon(symbol(this, symbols::squareAndArrowUp));
    exportButton->setText(m_model->exportTitle());
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(exportButton, &QToolButton::clicked, m_model, &VXHistoryViewController::exportHistory);
    QToolButton* clear = toolButton(bar, QStringLiteral("clearHistory"), m_model->clearHelp());
    clear->setIcon(symbol(this, QStringLiteral("trash")));
    clear->setText(m_model->clearTitle());
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(clear, &QToolButton::clicked, m_model, &VXHistoryViewController::clearHistory);

    // The subtitle: the count, in the secondary colour, then the search field at the end.
    m_subtitle = new QLabel(bar);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setContentsMargins(12, 0, 12, 0);
    makeSecondary(m_subtitle);
    bindText(m_subtitle, m_model, &VXHistoryViewController::subtitle,
             &VXHistoryViewController::listChanged);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(m_subtitle);

    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(m_model->searchPrompt());
    m_search->setAccessibleName(m_model->searchPrompt());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(160);
    m_search->setMaximumWidth(240);
    bindLineEdit(m_search, m_model, &VXHistoryViewController::searchText,
                 &VXHistoryViewController::setSearchText,
                 &VXHistoryViewController::searchTextChanged);
    connect(m_search, &QLineEdit::returnPressed, m_model, &VXHistoryViewController::submitSearch);
    bar->addWidget(m_search);
}

void ListHistoryWindow::reloadOutline() {
    m_rebuilding = true;
    m_outline->clear();
    for (const HistoryFilterItemPtr& section : m_model->filterOutline().dataSource()) {
        auto* header = new QTreeWidgetItem(m_outline, {section->title});
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        // The connections' rows: the provider's mark or the kind's symbol.
        const bool connections = section == m_model->filterOutline().connections();
        const QColor ink = m_outline->palette().color(QPalette::Text);
        for (const HistoryFilterItemPtr& item : section->children) {
            auto* entry = new QTreeWidgetItem(header, {item->title});
            entry->setIcon(0, connections ? symbolicons::markOrSymbol(connectionicons::providerMark(item->connectionType),
                                                                      connectionicons::typeSymbol(item->connectionType), ink)
                                          : item->getIcon());
        }
    }
    // No row is current until the user picks one.
    m_outline->setCurrentItem(nullptr);
    m_rebuilding = false;
}

void ListHistoryWindow::outlineSelectionChanged() {
    if (m_rebuilding)
        return;
    // The items selected, in the outline's row order.
    HistoryFilterItems selected;
    const HistoryFilterItems& sections = m_model->filterOutline().dataSource();
    for (int top = 0; top < sections.size(); ++top) {
        const HistoryFilterItemPtr& section = sections.at(top);
        QTreeWidgetItem* header = m_outline->topLevelItem(top);
        if (!header)
            continue;
        for (int i = 0; i < header->childCount() && i < section->children.size(); ++i)
            if (header->child(i)->isSelected() &&
                HistoryFilterViewController::shouldSelectItem(section->children.at(i)))
                selected << section->children.at(i);
    }
    m_model->filterOutline().outlineViewSelectionDidChange(selected);
}

void ListHistoryWindow::openEditor() {
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    m_sheet = new HistoryQueryEditorSheet(m_model->predicateEditor(), this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

QMenu* ListHistoryWindow::showContextMenu(QPoint globalPosition, bool show) {
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("uploadMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<VXHistoryViewController> model(m_model);
    menus::build(*m_menu, m_model->menuWithItem(), [model](const QString& name) {
        if (model)
            model->performMenuEntry(name);
    });
    if (show)
        m_menu->popup(globalPosition);
    return m_menu;
}

} // namespace sv
