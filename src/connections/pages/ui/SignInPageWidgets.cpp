// The widget of the pages that sign in through the browser: the account line with its
// spinner, Sign In as the main button, Sign Out, Cancel Sign-In while waiting, and Imgur's
// check box.
#include "connections/pages/SignInTexts.h"
#include "connections/pages/WizardDropboxViewController.h"
#include "connections/pages/WizardSignInController.h"
#include "connections/pages/ui/CredentialRows.h"
#include "connections/wizard/ui/ConnectionPageFrame.h"
#include "connections/wizard/ui/WizardPageWidgets.h"
#include "platform/ui/Bindings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace sv {

namespace {

QWidget* signInPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = qobject_cast<WizardSignInController*>(base);
    if (!model)
        return nullptr;
    using Page = WizardSignInController;
    auto* frame =
        new ConnectionPageFrame(model, signintexts::subtitle(model->providerName()), parent);
    QFormLayout* form = frame->form();
    if (model->credentials())
        form->addRow(makeCredentialRows(model->credentials(), frame));

    auto* row = new QWidget(frame);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* account = new QLabel(row);
    account->setObjectName(QStringLiteral("emailLabel"));
    account->setTextInteractionFlags(Qt::TextSelectableByMouse);
    account->setWordWrap(true);
    bindText(account, model, &Page::accountLine, &Page::stateChanged);
    bindVisible(account, model, &Page::accountLineVisible, &Page::stateChanged);
    auto* indicator = new QProgressBar(row);
    indicator->setObjectName(QStringLiteral("driveIndicator"));
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumWidth(80);
    bindVisible(indicator, model, &Page::indicatorVisible, &Page::stateChanged);
    line->addWidget(account, 1);
    line->addWidget(indicator);
    form->addRow(QString(), row);

    auto* buttons = new QWidget(frame);
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    auto* signOut = new QPushButton(model->signoutTitle(), buttons);
    signOut->setObjectName(QStringLiteral("signoutButton"));
    signOut->setAutoDefault(false);
    bindVisible(signOut, model, &Page::signoutVisible, &Page::stateChanged);
    QObject::connect(signOut, &QPushButton::clicked, model, &Page::signoutAction);
    auto* cancel = new QPushButton(signintexts::cancelSignIn(), buttons);
    cancel->setObjectName(QStringLiteral("cancelSignInButton"));
    cancel->setAutoDefault(false);
    bindVisible(cancel, model, &Page::indicatorVisible, &Page::stateChanged);
    QObject::connect(cancel, &QPushButton::clicked, model, &Page::cancelSignIn);
    buttonLine->addWidget(signOut);
    buttonLine->addWidget(cancel);
    buttonLine->addStretch(1);
    form->addRow(QString(), buttons);

    if (auto* imgur = qobject_cast<WizardImgurController*>(model)) {
        auto* copy = new QCheckBox(imgur->copyImageTitle(), frame);
        copy->setObjectName(QStringLiteral("imgCopyButton"));
        bindChecked(copy, imgur, &WizardImgurController::copyImage,
                    &WizardImgurController::setCopyImage, &WizardImgurController::formChanged);
        bindVisible(copy, imgur, &WizardImgurController::copyImageVisible,
                    &WizardImgurController::stateChanged);
        form->addRow(QString(), copy);
    }

    // No test: the main button signs in.
    QPushButton* signIn = frame->mainButton();
    signIn->setObjectName(QStringLiteral("signinButton"));
    QObject::disconnect(signIn, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(signIn, &QPushButton::clicked, model, &Page::signinAction);
    signIn->setText(model->signinTitle());
    bindVisible(signIn, model, &Page::signinVisible, &Page::stateChanged);
    bindEnabled(signIn, model, &Page::signinEnabled, &Page::stateChanged);
    return frame;
}

QWidget* dropboxPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = qobject_cast<WizardDropboxViewController*>(base);
    if (!model)
        return nullptr;
    using Page = WizardDropboxViewController;
    auto* frame =
        new ConnectionPageFrame(model, signintexts::subtitle(model->providerName()), parent);
    QFormLayout* form = frame->form();
    form->addRow(makeCredentialRows(model->credentials(), frame));
    auto* account = new QLabel(frame);
    account->setObjectName(QStringLiteral("emailLabel"));
    account->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(account, model, &Page::email, &Page::stateChanged);
    bindVisible(account, model, &Page::accountLineVisible, &Page::stateChanged);
    form->addRow(QString(), account);
    auto* direct = new QCheckBox(signintexts::dropboxDirectLink(), frame);
    direct->setObjectName(QStringLiteral("button_direct"));
    bindChecked(direct, model, &Page::directLink, &Page::setDirectLink, &Page::formChanged);
    form->addRow(QString(), direct);
    auto* buttons = new QWidget(frame);
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    auto* signOut = new QPushButton(signintexts::signOut(), buttons);
    signOut->setObjectName(QStringLiteral("signoutButton"));
    signOut->setAutoDefault(false);
    bindVisible(signOut, model, &Page::signedIn, &Page::stateChanged);
    QObject::connect(signOut, &QPushButton::clicked, model, &Page::signoutAction);
    auto* save = new QPushButton(buttons);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setAutoDefault(false);
    bindText(save, model, &Page::saveButtonTitle, &Page::stateChanged);
    bindVisible(save, model, &Page::signedIn, &Page::stateChanged);
    QObject::connect(save, &QPushButton::clicked, model, &Page::saveAction);
    line->addWidget(signOut);
    line->addWidget(save);
    line->addStretch(1);
    form->addRow(QString(), buttons);

    QPushButton* signIn = frame->mainButton();
    signIn->setObjectName(QStringLiteral("signinButton"));
    QObject::disconnect(signIn, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(signIn, &QPushButton::clicked, model, &Page::signinAction);
    signIn->setText(signintexts::signIn());
    bindVisible(signIn, model, &Page::signedOut, &Page::stateChanged);
    bindEnabled(signIn, model, &Page::signinEnabled, &Page::stateChanged);
    return frame;
}

} // namespace

void registerSignInPageWidgets() {
    WizardPageWidgets::registerWidget(WizardDropboxViewController::kIdentifier, dropboxPage);
    for (const QString& identifier :
         {WizardZohoController::kIdentifier, WizardPcloudController::kIdentifier,
          WizardFlickrController::kIdentifier, WizardImgurController::kIdentifier,
          WizardBoxViewController::kIdentifier})
        WizardPageWidgets::registerWidget(identifier, signInPage);
}

} // namespace sv
