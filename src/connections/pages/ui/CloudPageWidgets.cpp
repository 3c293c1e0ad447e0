// The widgets of the cloud service's pages: the sign-in form with its sign-up link, and the
// account page with its subscription lines and Manage Account.
#include "connections/pages/CloudTexts.h"
#include "connections/pages/WizardCloudLoginViewController.h"
#include "connections/pages/WizardManageCloudViewController.h"
#include "connections/wizard/ui/ConnectionPageFrame.h"
#include "connections/wizard/ui/WizardPageWidgets.h"
#include "platform/ui/Bindings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sv {

namespace {

QLabel* label(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

QWidget* cloudLoginPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = qobject_cast<WizardCloudLoginViewController*>(base);
    if (!model)
        return nullptr;
    using Page = WizardCloudLoginViewController;
    auto* frame = new ConnectionPageFrame(model, cloudtexts::signInSubtitle(), parent);
    QFormLayout* form = frame->form();
    auto* email = new QLineEdit(frame);
    email->setObjectName(QStringLiteral("email"));
    bindLineEdit(email, model, &Page::email, &Page::setEmail, &Page::formChanged);
    form->addRow(cloudtexts::email(), email);
    auto* password = new QLineEdit(frame);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    bindLineEdit(password, model, &Page::password, &Page::setPassword, &Page::formChanged);
    form->addRow(cloudtexts::password(), password);
    auto* error = label(frame, QStringLiteral("errorText"));
    bindText(error, model, &Page::errorText, &Page::stateChanged);
    form->addRow(QString(), error);
    auto* signUp = new QPushButton(cloudtexts::signUp(), frame);
    signUp->setObjectName(QStringLiteral("signUp"));
    signUp->setFlat(true);
    signUp->setAutoDefault(false);
    QObject::connect(signUp, &QPushButton::clicked, model, &Page::signUpAction);
    form->addRow(QString(), signUp);

    QPushButton* signIn = frame->mainButton();
    QObject::disconnect(signIn, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(signIn, &QPushButton::clicked, model, &Page::submit);
    signIn->setText(cloudtexts::signIn());
    bindEnabled(signIn, model, &Page::signInEnabled, &Page::stateChanged);
    return frame;
}

QWidget* manageCloudPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = qobject_cast<WizardManageCloudViewController*>(base);
    if (!model)
        return nullptr;
    using Page = WizardManageCloudViewController;
    auto* frame = new ConnectionPageFrame(model, QString(), parent);
    QFormLayout* form = frame->form();
    auto* account = label(frame, QStringLiteral("accountLabel"));
    bindText(account, model, &Page::account, &Page::formChanged);
    form->addRow(cloudtexts::email(), account);
    auto* plan = label(frame, QStringLiteral("subscriptionLabel"));
    bindText(plan, model, &Page::subscriptionLabel, &Page::stateChanged);
    form->addRow(QString(), plan);
    auto* sub = label(frame, QStringLiteral("subscriptionSubLabel"));
    bindText(sub, model, &Page::subscriptionSubLabel, &Page::stateChanged);
    form->addRow(QString(), sub);

    QPushButton* manage = frame->mainButton();
    QObject::disconnect(manage, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(manage, &QPushButton::clicked, model, &Page::manageAccountAction);
    manage->setText(model->manageTitle());
    bindEnabled(manage, model, &Page::manageEnabled, &Page::stateChanged);
    return frame;
}

} // namespace

void registerCloudPageWidgets() {
    WizardPageWidgets::registerWidget(WizardCloudLoginViewController::kIdentifier, cloudLoginPage);
    WizardPageWidgets::registerWidget(WizardManageCloudViewController::kIdentifier,
                                      manageCloudPage);
}

} // namespace sv
