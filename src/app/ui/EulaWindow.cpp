#include "app/ui/EulaWindow.h"

#include "app/EulaViewModel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

EulaWindow::EulaWindow(EulaViewModel* model, QWidget* parent) : DialogWindow(model, parent), m_model(model) {
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("eulaText"));
    text->setHtml(m_model->document());
    contentLayout()->addWidget(text, 1);
    QDialogButtonBox* buttons = buttonBox();
    QPushButton* privacy = buttons->addButton(m_model->privacyPolicyTitle(), QDialogButtonBox::HelpRole);
    privacy->setObjectName(QStringLiteral("privacyPolicy"));
    privacy->setAutoDefault(false);
    connect(privacy, &QPushButton::clicked, m_model, &EulaViewModel::privacyPolicy);
    if (m_model->readOnly()) {
        // For reading: Close only, and the window's close button and Escape close it.
        QPushButton* close = buttons->addButton(m_model->closeTitle(), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("close"));
        close->setDefault(true);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        return;
    }
    QPushButton* agree = buttons->addButton(m_model->agreeTitle(), QDialogButtonBox::AcceptRole);
    agree->setObjectName(QStringLiteral("agree"));
    agree->setDefault(true);
    QPushButton* disagree = buttons->addButton(m_model->disagreeTitle(), QDialogButtonBox::RejectRole);
    disagree->setObjectName(QStringLiteral("disagree"));
    connect(agree, &QPushButton::clicked, m_model, &EulaViewModel::agree);
    connect(disagree, &QPushButton::clicked, m_model, &EulaViewModel::disagree);
}

void EulaWindow::reject() {
    // Only an agreement lets the window go; anything else is the question to quit.
    if (m_model->agreed() || m_model->readOnly())
        DialogWindow::reject();
    else
        m_model->disagree();
}

} // namespace sv
