#include "settings/ui/OlderSettingsWindow.h"

#include "platform/ui/SymbolIcons.h"
#include "platform/ui/VerticalScroll.h"
#include "settings/SettingsIcons.h"
#include "settings/legacy/OlderSettingsTexts.h"
#include "settings/legacy/VXSettingsViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

namespace sv {

OlderSettingsWindow::OlderSettingsWindow(VXSettingsViewController* model, const QString& tag,
                                         QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    setObjectName(VXSettingsViewController::kWindow);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const OlderSettingsPane& pane : VXSettingsViewController::panes()) {
        QAction* item = m_toolBar->addAction(
            symbolicons::namedSymbol(settingsicons::themeName(pane.identifier),
                                     m_toolBar->palette().color(QPalette::WindowText), 24),
            pane.label);
        item->setObjectName(pane.item);
        item->setCheckable(true);
        group->addAction(item);
        m_items.insert(pane.tag, item);
        const int paneTag = pane.tag;
        connect(item, &QAction::triggered, model,
                [model, paneTag] { model->switchViewController(paneTag); });
    }
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    // Its title alone (the style's help icon is a red and white lifebuoy that reads as a
    // close mark).
    QAction* help = m_toolBar->addAction(oldersettingstexts::helpLabel());
    help->setObjectName(QStringLiteral("help"));
    connect(help, &QAction::triggered, model, &VXSettingsViewController::helpAction);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    connect(model, &VXSettingsViewController::paneChanged, this, &OlderSettingsWindow::showPane);
    model->awakeFromNib(tag);
}

void OlderSettingsWindow::selectItem() {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it.value()->objectName() == m_model->selectedItem() && !it.value()->isChecked())
            it.value()->setChecked(true);
}

void OlderSettingsWindow::showPane() {
    selectItem();
    QWidget* pane = SettingsPageWidgets::create(m_model->paneIdentifier(), m_model->pane(), this);
    if (!pane)
        pane = emptySettingsPage(this);
    // In a scroll view for a screen too small for the whole pane; the old pane goes with the
    // old view.
    auto* view = new QScrollArea(this);
    view->setObjectName(QStringLiteral("navigationView"));
    view->setFrameShape(QFrame::NoFrame);
    view->setWidget(pane);
    scrollVerticallyOnly(view);
    setCentralWidget(view);
    m_pane = pane;
    fitToPane();
}

void OlderSettingsWindow::fitToPane() {
    if (!m_pane)
        return;
    const QPoint topLeft = pos();
    const bool shown = isVisible();
    if (QLayout* own = layout())
        own->activate();
    // The pane's own size below the tool bar, never more than the screen can show.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The whole tool bar always shows, Help at its end never hidden behind its overflow: its
    // items keep only their titles on a screen too narrow for titles under icons, and only
    // their icons (the titles in their tool tips) on one too narrow for that.
    if (screen) {
        const int widest = screen->availableGeometry().width() * 9 / 10;
        for (const Qt::ToolButtonStyle style :
             {Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly}) {
            m_toolBar->setToolButtonStyle(style);
            if (m_toolBar->sizeHint().width() <= widest)
                break;
        }
        m_toolBar->setMinimumWidth(std::min(m_toolBar->sizeHint().width(), widest));
    }
    const QSize wanted(std::max(m_pane->sizeHint().width(), m_toolBar->sizeHint().width()),
                       m_toolBar->sizeHint().height() + m_pane->sizeHint().height());
    resize(screen
               ? WindowFrame::fitted(wanted, minimumSizeHint(), screen->availableGeometry().size())
               : wanted);
    // Only the size changes: the top edge (and the left one) stays.
    if (shown && pos() != topLeft)
        move(topLeft);
}

void OlderSettingsWindow::showEvent(QShowEvent* event) {
    ClosingWindow::showEvent(event);
    // The first showing takes the pane's size rather than the model's first guess, centred.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    fitToPane();
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect centred = frameGeometry();
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

} // namespace sv
