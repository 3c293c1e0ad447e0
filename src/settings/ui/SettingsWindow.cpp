#include "settings/ui/SettingsWindow.h"

#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/VerticalScroll.h"
#include "settings/SettingsIcons.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/SettingsTexts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

QMap<QString, SettingsPageWidgets::Maker>& widgetMakers() {
    static QMap<QString, SettingsPageWidgets::Maker> table;
    return table;
}

} // namespace

QWidget* emptySettingsPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(settingspages::empty);
    auto* layout = new QVBoxLayout(page);
    auto* line = new QLabel(settingstexts::emptyPage(), page);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    makeSecondary(line);
    layout->addWidget(line);
    return page;
}

void SettingsPageWidgets::registerWidget(const QString& identifier, Maker maker) {
    widgetMakers().insert(identifier, std::move(maker));
}

QWidget* SettingsPageWidgets::create(const QString& identifier, QObject* model, QWidget* parent) {
    static std::once_flag once;
    std::call_once(once, [] { registerSettingsPageWidgets(); });
    const Maker maker = widgetMakers().value(identifier);
    return maker && model ? maker(model, parent) : nullptr;
}

SettingsWindow::SettingsWindow(SettingsSplitViewController* model, const QString& initialPage,
                               QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model)
    , m_initialPage(initialPage) {
    setObjectName(QStringLiteral("SettingsWindow"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("SettingsSplitView"));
    splitter->setChildrenCollapsible(false);
    // One device pixel wide.
    splitter->setHandleWidth(1);
    m_menu = new QListWidget(splitter);
    m_menu->setObjectName(QStringLiteral("tableView"));
    m_menu->setFrameShape(QFrame::NoFrame);
    m_menu->setIconSize(QSize(20, 20));
    m_menu->setMinimumWidth(140);
    m_menu->setMaximumWidth(260);
    m_menu->setUniformItemSizes(true);
    m_pageArea = new QWidget(splitter);
    m_pageArea->setObjectName(QStringLiteral("page"));
    auto* area = new QVBoxLayout(m_pageArea);
    area->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(m_menu);
    splitter->addWidget(m_pageArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 620});
    setCentralWidget(splitter);

    SettingsMenuTableViewController* menu = model->menu();
    fillMenu();
    connect(menu, &SettingsMenuTableViewController::rowsChanged, this, &SettingsWindow::fillMenu);
    connect(menu, &SettingsMenuTableViewController::selectionChanged, this, [this, menu] {
        if (m_menu->currentRow() != menu->selectedRow()) {
            const QSignalBlocker block(m_menu);
            m_menu->setCurrentRow(menu->selectedRow());
            if (menu->selectedRow() < 0)
                m_menu->clearSelection();
        }
    });
    connect(m_menu, &QListWidget::currentRowChanged, menu, [menu](int row) {
        if (row >= 0 && row != menu->selectedRow())
            menu->selectRow(row);
    });
    connect(model, &SettingsSplitViewController::pageChanged, this, &SettingsWindow::showPage);

    // Escape and Ctrl+W close it, as preference windows do (a shortcut recorder that is
    // recording takes every key first).
    for (QShortcut* shortcut : {new QShortcut(QKeySequence(Qt::Key_Escape), this),
                                new QShortcut(QKeySequence::Close, this)}) {
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void SettingsWindow::fillMenu() {
    SettingsMenuTableViewController* menu = m_model->menu();
    const QSignalBlocker block(m_menu);
    m_menu->clear();
    for (int row = 0; row < menu->numberOfRows(); ++row) {
        const QVariantMap value = menu->objectValue(row);
        auto* item = new QListWidgetItem(value.value(QStringLiteral("label")).toString(), m_menu);
        item->setData(Qt::UserRole, value.value(QStringLiteral("icon")));
        item->setSizeHint(QSize(0, menu->heightOfRow(row)));
        const QList<SettingsRow>& rows = SettingsMenuTableViewController::table();
        const QString page = row < rows.size() ? rows.at(row).identifier : QString();
        // In the text's colour, and in the highlighted text's on the chosen row.
        const QString symbol = settingsicons::themeName(page);
        QIcon icon = symbolicons::namedSymbol(symbol, m_menu->palette().color(QPalette::Text));
        const QIcon chosen =
            symbolicons::namedSymbol(symbol, m_menu->palette().color(QPalette::HighlightedText));
        for (const qreal ratio : {1.0, 2.0})
            icon.addPixmap(chosen.pixmap(QSize(16, 16), ratio), QIcon::Selected);
        item->setIcon(icon);
    }
    m_menu->setCurrentRow(menu->selectedRow());
    // A page without a row (one opened by name) keeps the sidebar without a current row, or
    // the sidebar's first focus would pick row 0 and replace the page.
    if (menu->selectedRow() < 0)
        m_menu->setCurrentIndex(QModelIndex());
}

void SettingsWindow::showPage() {
    QWidget* page =
        SettingsPageWidgets::create(m_model->pageIdentifier(), m_model->page(), m_pageArea);
    if (!page)
        page = emptySettingsPage(m_pageArea);
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    // Every page scrolls up and down inside the window, never sideways.
    QList<QScrollArea*> scrolls = page->findChildren<QScrollArea*>();
    if (auto* own = qobject_cast<QScrollArea*>(page))
        scrolls.prepend(own);
    for (QScrollArea* scroll : scrolls)
        scrollVerticallyOnly(scroll);
    m_pageArea->layout()->addWidget(page);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    DocumentWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_started || !m_initialPage.isEmpty()) {
        m_started = true;
        m_model->start(std::exchange(m_initialPage, QString()));
        if (!m_page)
            showPage();
        placeAtTop();
    }
    m_model->setShown(true);
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    DocumentWindow::hideEvent(event);
    if (!event->spontaneous())
        m_model->setShown(false);
}

void SettingsWindow::placeAtTop() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    move(frameGeometry().x(), available.top());
}

} // namespace sv
