#include "app/ui/WelcomeWindow.h"

#include "app/MenuBarIcons.h"
#include "app/WelcomeViewModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

WelcomeWindow::WelcomeWindow(WelcomeViewModel* model, QWidget* parent) : DialogWindow(model, parent), m_model(model) {
    QVBoxLayout* layout = contentLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(menubaricons::applicationIcon().pixmap(QSize(64, 64), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* heading = new QLabel(m_model->heading(), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    makeHeading(heading, 1.5);
    layout->addWidget(heading);
    auto* introduction = new QLabel(m_model->introduction(), this);
    introduction->setObjectName(QStringLiteral("introduction"));
    introduction->setWordWrap(true);
    layout->addWidget(introduction);
    auto* howTo = new QLabel(m_model->howTo(), this);
    howTo->setObjectName(QStringLiteral("howTo"));
    howTo->setWordWrap(true);
    layout->addWidget(howTo);
    auto* shortcuts = new QPushButton(m_model->shortcutsTitle(), this);
    shortcuts->setObjectName(QStringLiteral("openShortcuts"));
    shortcuts->setAutoDefault(false);
    connect(shortcuts, &QPushButton::clicked, m_model, &WelcomeViewModel::openShortcuts);
    auto* shortcutsRow = new QHBoxLayout;
    shortcutsRow->addWidget(shortcuts);
    shortcutsRow->addStretch(1);
    layout->addLayout(shortcutsRow);
    auto* next = new QLabel(this);
    next->setObjectName(QStringLiteral("nextStep"));
    next->setWordWrap(true);
    bindText(next, m_model, &WelcomeViewModel::nextStep, &WelcomeViewModel::nextStepChanged);
    layout->addWidget(next);
    layout->addStretch(1);

    QDialogButtonBox* buttons = buttonBox();
    QPushButton* guide = buttons->addButton(m_model->userGuideTitle(), QDialogButtonBox::HelpRole);
    guide->setObjectName(QStringLiteral("userGuide"));
    guide->setAutoDefault(false);
    connect(guide, &QPushButton::clicked, m_model, &WelcomeViewModel::openUserGuide);
    QPushButton* go = buttons->addButton(m_model->continueTitle(), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("continueSetup"));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, m_model, &WelcomeViewModel::continueSetup);
}

void WelcomeWindow::showEvent(QShowEvent* event) {
    m_model->refresh();
    DialogWindow::showEvent(event);
}

void WelcomeWindow::hideEvent(QHideEvent* event) {
    DialogWindow::hideEvent(event);
    // A window made an icon comes back; one that was closed has gone.
    if (!event->spontaneous())
        m_model->closed();
}

} // namespace sv
