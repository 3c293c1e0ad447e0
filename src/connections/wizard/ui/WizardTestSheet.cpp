#include "connections/wizard/ui/WizardTestSheet.h"

#include "connections/wizard/WizardTestViewController.h"
#include "platform/ui/DialogButtonOrder.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sv {

WizardTestSheet::WizardTestSheet(WizardTestViewController* model, QWidget* parent)
    : QDialog(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("WizardTest"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* check = new QLabel(this);
    check->setObjectName(QStringLiteral("successImage"));
    check->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    bindVisible(check, model, &WizardTestViewController::successImageVisible,
                &WizardTestViewController::changed);
    head->addWidget(check);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("titelLabel"));
    makeHeading(title, 1.3);
    bindText(title, model, &WizardTestViewController::titelLabel,
             &WizardTestViewController::changed);
    head->addWidget(title, 1);
    layout->addLayout(head);
    auto* subtitle = new QLabel(this);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setWordWrap(true);
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(subtitle, model, &WizardTestViewController::subtitleLabel,
             &WizardTestViewController::changed);
    bindProperty(this, model, &WizardTestViewController::changed,
                 [this, model] { setWindowTitle(model->titelLabel()); });
    layout->addWidget(subtitle);
    auto* spinner = new QProgressBar(this);
    spinner->setObjectName(QStringLiteral("activityIndicator"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    bindVisible(spinner, model, &WizardTestViewController::activityVisible,
                &WizardTestViewController::changed);
    layout->addWidget(spinner);
    auto* buttons = new QDialogButtonBox(this);
    buttonorder::apply(buttons);
    QPushButton* cancel = buttons->addButton(model->cancelTitle(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    bindVisible(cancel, model, &WizardTestViewController::cancelVisible,
                &WizardTestViewController::changed);
    connect(cancel, &QPushButton::clicked, model, &WizardTestViewController::cancelAction);
    layout->addWidget(buttons);
    connect(model, &WizardTestViewController::closeRequested, this, [this] { QDialog::reject(); });
    connect(model, &QObject::destroyed, this, [this] { QDialog::reject(); });
}

void WizardTestSheet::reject() {
    // Escape and the close button are Cancel, while there is one.
    if (m_model && m_model->cancelVisible())
        m_model->cancelAction();
}

} // namespace sv
