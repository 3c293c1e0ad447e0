#include "connections/wizard/ui/ConnectionPageFrame.h"

#include "connections/wizard/WizardManageConnectionViewController.h"
#include "connections/wizard/ui/WizardTestSheet.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

ConnectionPageFrame::ConnectionPageFrame(WizardManageConnectionViewController* model,
                                         const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);

    auto* top = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    bindProperty(back, model, &WizardManageConnectionViewController::stateChanged, [back, model] {
        if (model->backButtonHasImage()) {
            back->setIcon(back->style()->standardIcon(QStyle::SP_ArrowBack));
            back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            back->setIcon(QIcon());
            back->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        back->setText(model->backButtonTitle());
    });
    connect(back, &QToolButton::clicked, model, [model] {
        if (model->backButtonHasImage())
            model->backButtonAction();
    });
    top->addWidget(back);
    top->addStretch(1);
    layout->addLayout(top);

    auto* title = new QLabel(model->providerName(), this);
    title->setObjectName(QStringLiteral("title"));
    makeHeading(title, 1.6);
    layout->addWidget(title);
    auto* line = new QLabel(subtitle, this);
    line->setObjectName(QStringLiteral("subtitle"));
    line->setWordWrap(true);
    makeSecondary(line);
    layout->addWidget(line);
    layout->addSpacing(12);

    // The form scrolls when the window is smaller than it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fields = new QWidget(scroll);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(m_form);
    column->addStretch(1);
    scroll->setWidget(fields);
    layout->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    auto* help = new QPushButton(model->helpTitle(), this);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, model, &WizardManageConnectionViewController::helpAction);
    bottom->addWidget(help);
    bottom->addStretch(1);
    auto* spinner = new QProgressBar(this);
    spinner->setObjectName(QStringLiteral("activityIndicator"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(80);
    bindVisible(spinner, model, &WizardManageConnectionViewController::activityVisible,
                &WizardManageConnectionViewController::stateChanged);
    bottom->addWidget(spinner);
    auto* cancel = new QPushButton(model->cancelTitle(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    bindVisible(cancel, model, &WizardManageConnectionViewController::cancelButtonVisible,
                &WizardManageConnectionViewController::stateChanged);
    connect(cancel, &QPushButton::clicked, model,
            &WizardManageConnectionViewController::cancelAction);
    bottom->addWidget(cancel);
    auto* test = new QPushButton(model->testButtonTitle(), this);
    test->setObjectName(QStringLiteral("testConnectionButton"));
    test->setDefault(true);
    test->setAutoDefault(true);
    bindEnabled(test, model, &WizardManageConnectionViewController::testButtonEnabled,
                &WizardManageConnectionViewController::stateChanged);
    connect(test, &QPushButton::clicked, model,
            &WizardManageConnectionViewController::testConnection);
    bottom->addWidget(test);
    m_mainButton = test;
    layout->addLayout(bottom);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, model,
            &WizardManageConnectionViewController::cancelOperation);
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, test, &QPushButton::click);

    connect(model, &WizardManageConnectionViewController::testSheetRequested, this,
            &ConnectionPageFrame::openSheet);
    // The first empty field the alert names takes the keys once the alert has gone.
    connect(model, &WizardManageConnectionViewController::focusRequested, this,
            [this](const QString& control) {
                if (auto* w = findChild<QWidget*>(control))
                    w->setFocus(Qt::OtherFocusReason);
            });
}

void ConnectionPageFrame::openSheet(WizardTestViewController* sheet) {
    auto* dialog = new WizardTestSheet(sheet, this);
    dialog->open();
}

} // namespace sv
