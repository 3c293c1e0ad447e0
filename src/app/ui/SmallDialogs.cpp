#include "app/ui/SmallDialogs.h"

#include "app/PrivacyCaptureViewModel.h"
#include "app/SurveyViewModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

void addText(DialogWindow* window, const QString& heading, const QString& line) {
    auto* title = new QLabel(heading, window);
    title->setObjectName(QStringLiteral("heading"));
    title->setWordWrap(true);
    makeHeading(title, 1.2);
    window->contentLayout()->addWidget(title);
    auto* text = new QLabel(line, window);
    text->setObjectName(QStringLiteral("line"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window->contentLayout()->addWidget(text, 1);
}

} // namespace

SurveyWindow::SurveyWindow(SurveyViewModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("survey"));
    addText(this, model->heading(), model->line());
    QDialogButtonBox* buttons = buttonBox();
    QPushButton* review = buttons->addButton(model->reviewTitle(), QDialogButtonBox::ActionRole);
    review->setObjectName(QStringLiteral("reviewData"));
    review->setAutoDefault(false);
    connect(review, &QPushButton::clicked, model, &SurveyViewModel::reviewData);
    QPushButton* send = buttons->addButton(model->sendTitle(), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("sendData"));
    send->setDefault(true);
    bindProperty(send, model, &SurveyViewModel::sendingChanged,
                 [send, model] { send->setEnabled(!model->sending()); });
    connect(send, &QPushButton::clicked, model, &SurveyViewModel::sendData);
    QPushButton* cancel = buttons->addButton(model->cancelTitle(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PrivacyCaptureWindow::PrivacyCaptureWindow(PrivacyCaptureViewModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("privacy-capture"));
    addText(this, model->heading(), model->line());
    QDialogButtonBox* buttons = buttonBox();
    QPushButton* already =
        buttons->addButton(model->alreadyGrantedTitle(), QDialogButtonBox::HelpRole);
    already->setObjectName(QStringLiteral("alreadyGranted"));
    already->setAutoDefault(false);
    connect(already, &QPushButton::clicked, model, &PrivacyCaptureViewModel::alreadyGranted);
    QPushButton* open =
        buttons->addButton(model->openSettingsTitle(), QDialogButtonBox::AcceptRole);
    open->setObjectName(QStringLiteral("openPrivacySettings"));
    open->setDefault(true);
    connect(open, &QPushButton::clicked, model, &PrivacyCaptureViewModel::openPrivacySettings);
}

} // namespace sv
