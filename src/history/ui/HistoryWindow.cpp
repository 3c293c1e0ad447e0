#include "history/ui/HistoryWindow.h"

#include "platform/SymbolNames.h"

#include "history/HistoryTexts.h"
#include "history/HistoryWindowModel.h"
#include "history/TagRuleSheetModel.h"
#include "history/ui/HistoryListView.h"
#include "history/ui/HistorySidebar.h"
#include "history/ui/TagSheets.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

namespace sv {
namespace {

QIcon symbol(const QWidget* widget, const QString& name) {
    return symbolicons::templateIcon(name, widget->palette().color(QPalette::WindowText));
}

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& help) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    return button;
}

// A tool button whose menu is made from the model's rows each time it opens.
void menuFrom(QToolButton* button, std::function<std::vector<MenuRow>()> rows,
              std::function<void(const QString&)> perform) {
    auto* menu = new QMenu(button);
    menu->setObjectName(button->objectName() + QStringLiteral("Menu"));
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, rows, perform] { menus::rebuild(*menu, rows(), perform); });
    // Built once now as well, so that the entries can be read before the menu first opens.
    menus::build(*menu, rows(), perform);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
}

} // namespace

HistoryWindow::HistoryWindow(HistoryWindowModel* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    if (!m_model->parent())
        m_model->setParent(this);
    setObjectName(HistoryWindowModel::windowName());
    // At least the model's minimum, as far as the screen has room for it.
    QSize minimum = m_model->minimumSize();
    if (const QScreen* screen = this->screen())
        minimum = minimum.boundedTo(screen->availableSize() * 0.9);
    setMinimumSize(minimum);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("split"));
    m_split->setChildrenCollapsible(false);
    m_sidebar = new HistorySidebar(m_model, m_split);
    m_pane = new QStackedWidget(m_split);
    m_list = new HistoryListView(m_model, m_pane);
    m_pane->addWidget(m_list);
    m_empty = new QLabel(m_model->emptyText(), m_pane);
    m_empty->setObjectName(QStringLiteral("emptyNotice"));
    m_empty->setAlignment(Qt::AlignCenter);
    makeSecondary(m_empty);
    m_pane->addWidget(m_empty);
    m_list->viewport()->installEventFilter(this);
    m_empty->installEventFilter(this);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_pane);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({HistoryWindowModel::kSidebarIdeal, m_model->initialSize().width() - HistoryWindowModel::kSidebarIdeal});
    setCentralWidget(m_split);

    buildToolBar();
    connect(m_model, &HistoryWindowModel::countChanged, this, &HistoryWindow::showListOrNotice);
    connect(m_model, &HistoryWindowModel::toggleSidebarRequested, this,
            [this] { m_sidebar->setVisible(!m_sidebar->isVisible()); });
    connect(m_model, &HistoryWindowModel::alertsChanged, this, &HistoryWindow::followIconSheet);
    showListOrNotice();
}

void HistoryWindow::buildToolBar() {
    auto* bar = addToolBar(m_model->windowTitle());
    bar->setObjectName(QStringLiteral("historyToolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);

    QToolButton* sidebar = toolButton(bar, QStringLiteral("sidebarToggle"), historytexts::sidebarToggleHelp());
    sidebar->setIcon(symbol(this, symbols::sidebarLeft));
    connect(sidebar, &QToolButton::clicked, m_model, &HistoryWindowModel::toggleSidebarRequested);
    bar->addWidget(sidebar);

    bar->addSeparator();

    m_preview = toolButton(bar, QStringLiteral("previewToggle"), historytexts::previewToggleHelp());
    bindProperty(m_preview, m_model, &HistoryWindowModel::hideImagesChanged,
                 [this] { m_preview->setIcon(symbol(this, m_model->previewSymbol())); });
    connect(m_preview, &QToolButton::clicked, m_model, &HistoryWindowModel::toggleHideImages);
    bar->addWidget(m_preview);

    m_tags = toolButton(bar, QStringLiteral("tagsMenu"), historytexts::tagsMenuHelp());
    m_tags->setIcon(symbol(this, QStringLiteral("tag")));
    const QPointer<HistoryWindowModel> model(m_model);
    menuFrom(
        m_tags, [model] { return model ? model->tagsMenu() : std::vector<MenuRow>(); },
        [model](const QString& name) {
            if (model)
                model->performTagsMenu(name);
        });
    bar->addWidget(m_tags);

    m_more = toolButton(bar, QStringLiteral("moreMenu"), historytexts::moreMenuHelp());
    m_more->setIcon(symbol(this, symbols::ellipsisCircle));
    menuFrom(
        m_more, [model] { return model ? model->moreMenu() : std::vector<MenuRow>(); },
        [model](const QString& name) {
            if (model)
                model->performMoreMenu(name);
        });
    bar->addWidget(m_more);

    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(m_model->searchPrompt());
    m_search->setAccessibleName(m_model->searchPrompt());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(180);
    m_search->setMaximumWidth(260);
    bindLineEdit(m_search, m_model, &HistoryWindowModel::searchText, &HistoryWindowModel::setSearchText,
                 &HistoryWindowModel::searchTextChanged);
    connect(m_search, &QLineEdit::returnPressed, m_model, &HistoryWindowModel::submitSearch);
    bar->addWidget(m_search);

    // The count: shown in the secondary colour; a label, never a control.
    auto* count = new QWidget(bar);
    count->setObjectName(QStringLiteral("count"));
    count->setToolTip(historytexts::countHelp());
    auto* row = new QHBoxLayout(count);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(count);
    icon->setPixmap(symbol(this, symbols::listBullet).pixmap(QSize(16, 16), devicePixelRatioF()));
    row->addWidget(icon);
    m_count = new QLabel(count);
    m_count->setObjectName(QStringLiteral("countLabel"));
    QFont small = m_count->font();
    small.setPixelSize(12);
    m_count->setFont(small);
    makeSecondary(m_count);
    // Room for a large count from the start: the tool bar does not widen an item later.
    m_count->setMinimumWidth(QFontMetrics(small).horizontalAdvance(QStringLiteral("0000000")));
        bindText(m_count, m_model, &HistoryWindowModel::countText, &HistoryWindowModel::countChanged);
    row->addWidget(m_count);
    bar->addWidget(count);
}

void HistoryWindow::showListOrNotice() {
    m_pane->setCurrentIndex(m_model->isEmpty() ? 1 : 0);
}

void HistoryWindow::showEvent(QShowEvent* event) {
    ClosingWindow::showEvent(event);
    if (event->spontaneous())
        return;
    ++m_appearance;
    m_listsWaiting = m_model->appearedDrawingFirst();
    if (m_listsWaiting) {
        m_settling = true;
    } else if (m_settling) {
        m_settling = false;
        Q_EMIT settled();
    }
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_listsWaiting && event->type() == QEvent::Paint &&
        (watched == m_list->viewport() || watched == m_empty)) {
        m_listsWaiting = false;
        // Queued: the lists are read once this paint (and the rest of the window's) is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT drawnBeforeLists();
                const int appearance = m_appearance;
                const QPointer<HistoryWindow> window(this);
                m_model->gatherSidebarListsLater([window, appearance] {
                    if (!window || window->m_appearance != appearance || !window->m_settling)
                        return;
                    window->m_settling = false;
                    Q_EMIT window->settled();
                });
            },
            Qt::QueuedConnection);
    }
    return ClosingWindow::eventFilter(watched, event);
}

void HistoryWindow::followIconSheet() {
    if (m_model->showingIconAlert() && !m_iconSheet) {
        m_iconSheet = new SymbolPickerSheet(m_model->symbolPicker(), this);
        m_iconSheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_iconSheet, &QDialog::finished, m_model, [this] { m_model->setShowingIconAlert(false); });
        m_iconSheet->open();
    } else if (!m_model->showingIconAlert() && m_iconSheet) {
        m_iconSheet->close();
    }
}

} // namespace sv
