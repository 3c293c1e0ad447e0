// The widgets of the S3 and WebDAV-family pages, on the shared page frame.
#include "connections/pages/Drive2PermissionsSheet.h"
#include "connections/pages/PageControls.h"
#include "connections/pages/PageTexts.h"
#include "connections/pages/WizardDrive2ViewController.h"
#include "connections/pages/WizardOneDriveViewController.h"
#include "connections/pages/WizardS3ViewController.h"
#include "connections/pages/WizardWebDavViewController.h"
#include "connections/pages/WizardiCloudController.h"
#include "connections/pages/ui/CredentialRows.h"
#include "connections/pages/ui/Drive2PermissionsDialog.h"
#include "connections/pages/ui/FormPageWidget.h"
#include "connections/wizard/WizardPageFactory.h"
#include "connections/wizard/ui/ConnectionPageFrame.h"
#include "connections/wizard/ui/WizardPageWidgets.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace sv {

namespace {

template <class Model, class Getter, class Setter>
QLineEdit* field(QWidget* parent, const QString& name, Model* model, Getter get, Setter set,
                 bool secret = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    bindLineEdit(edit, model, get, set, &Model::formChanged);
    return edit;
}

template <class Model, class Getter, class Setter>
QCheckBox* box(QWidget* parent, const QString& name, const QString& title, Model* model, Getter get,
               Setter set) {
    auto* check = new QCheckBox(title, parent);
    check->setObjectName(name);
    bindChecked(check, model, get, set, &Model::formChanged);
    return check;
}

// A combo box whose index is the model's, both ways (-1: nothing chosen).
template <class Model, class Getter, class Setter>
QComboBox* choice(QWidget* parent, const QString& name, const QStringList& items, Model* model,
                  Getter get, Setter set) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    bindProperty(combo, model, &Model::formChanged, [combo, model, get] {
        if (combo->currentIndex() != (model->*get)())
            combo->setCurrentIndex((model->*get)());
    });
    QObject::connect(combo, &QComboBox::currentIndexChanged, model,
                     [model, set](int index) { (model->*set)(index); });
    return combo;
}

// The waiting row of a browser sign-in: the status line, a spinner and Cancel Sign-In, shown while
// the page waits.
template <class Model>
QWidget* waitingRow(QWidget* parent, Model* model, QString (Model::*status)() const,
                    bool (Model::*waiting)() const) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("waitingRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("status"));
    text->setWordWrap(true);
    bindText(text, model, status, &WizardManageConnectionViewController::stateChanged);
    auto* indicator = new QProgressBar(row);
    indicator->setObjectName(QStringLiteral("driveIndicator"));
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumWidth(80);
    auto* cancel = new QPushButton(pagetexts::cancelSignIn(), row);
    cancel->setObjectName(QStringLiteral("cancelSignInButton"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, model, &Model::cancelSignIn);
    line->addWidget(text, 1);
    line->addWidget(indicator);
    line->addWidget(cancel);
    bindVisible(row, model, waiting, &WizardManageConnectionViewController::stateChanged);
    return row;
}

QWidget* s3Page(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = static_cast<WizardS3ViewController*>(base);
    auto* frame = new ConnectionPageFrame(model, pagetexts::s3Subtitle(), parent);
    QFormLayout* form = frame->form();
    QLineEdit* bucket = field(frame, pagecontrols::textfield_bucketname, model,
                              &WizardS3ViewController::bucket, &WizardS3ViewController::setBucket);
    bucket->setPlaceholderText(pagetexts::bucketPlaceholder());
    form->addRow(pagetexts::bucket(), bucket);
    form->addRow(pagetexts::accessKey(),
                 field(frame, pagecontrols::textfield_accessKey, model,
                       &WizardS3ViewController::accessKey, &WizardS3ViewController::setAccessKey));
    form->addRow(pagetexts::secretKey(), field(frame, pagecontrols::textfield_secretKey, model,
                                               &WizardS3ViewController::secretKey,
                                               &WizardS3ViewController::setSecretKey, true));
    QComboBox* region = choice(frame, pagecontrols::combobox_region, model->regionNames(), model,
                               &WizardS3ViewController::region, &WizardS3ViewController::setRegion);
    region->setMaxVisibleItems(14);
    // Nothing chosen stores row 1.
    region->setPlaceholderText(model->regionNames().value(0));
    form->addRow(pagetexts::region(), region);
    form->addRow(pagetexts::storageClass(),
                 choice(frame, pagecontrols::combobox_storageclass, pagetexts::storageClasses(),
                        model, &WizardS3ViewController::storageClass,
                        &WizardS3ViewController::setStorageClass));
    QLineEdit* alias = field(frame, pagecontrols::textfield_alias, model,
                             &WizardS3ViewController::alias, &WizardS3ViewController::setAlias);
    alias->setPlaceholderText(pagetexts::aliasPlaceholder());
    form->addRow(pagetexts::alias(), alias);
    form->addRow(QString(), box(frame, pagecontrols::button_ssl, pagetexts::ssl(), model,
                                &WizardS3ViewController::ssl, &WizardS3ViewController::setSsl));
    form->addRow(QString(),
                 box(frame, pagecontrols::button_path, pagetexts::pathStyle(), model,
                     &WizardS3ViewController::pathStyle, &WizardS3ViewController::setPathStyle));
    form->addRow(QString(), box(frame, pagecontrols::button_acl, pagetexts::acl(), model,
                                &WizardS3ViewController::acl, &WizardS3ViewController::setAcl));
    form->addRow(QString(),
                 box(frame, pagecontrols::button_presigned, pagetexts::presigned(), model,
                     &WizardS3ViewController::presigned, &WizardS3ViewController::setPresigned));
    auto* learn = new QPushButton(pagetexts::learnMore(), frame);
    learn->setObjectName(QStringLiteral("learnMorePlaceholders"));
    learn->setFlat(true);
    learn->setAutoDefault(false);
    QObject::connect(learn, &QPushButton::clicked, model,
                     &WizardS3ViewController::learnMorePlaceholders);
    form->addRow(QString(), learn);
    return frame;
}

QWidget* webDavPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = static_cast<WizardWebDavViewController*>(base);
    auto* frame = new ConnectionPageFrame(model, model->subtitle(), parent);
    QFormLayout* form = frame->form();
    form->addRow(model->serverLabel(),
                 field(frame, pagecontrols::server, model, &WizardWebDavViewController::server,
                       &WizardWebDavViewController::setServer));
    form->addRow(pagetexts::username(),
                 field(frame, pagecontrols::username, model, &WizardWebDavViewController::username,
                       &WizardWebDavViewController::setUsername));
    form->addRow(pagetexts::password(),
                 field(frame, pagecontrols::password, model, &WizardWebDavViewController::password,
                       &WizardWebDavViewController::setPassword, true));
    if (model->hasPublicUrl())
        form->addRow(pagetexts::publicUrl(),
                     field(frame, pagecontrols::url, model, &WizardWebDavViewController::url,
                           &WizardWebDavViewController::setUrl));
    if (model->hasFolder()) {
        form->addRow(pagetexts::folder(),
                     field(frame, pagecontrols::folder, model, &WizardWebDavViewController::folder,
                           &WizardWebDavViewController::setFolder));
        form->addRow(QString(), box(frame, pagecontrols::chunked, pagetexts::chunked(), model,
                                    &WizardWebDavViewController::chunked,
                                    &WizardWebDavViewController::setChunked));
    }
    return frame;
}

QWidget* icloudPage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = static_cast<WizardiCloudController*>(base);
    auto* frame = new ConnectionPageFrame(model, pagetexts::icloudSubtitle(), parent);
    QFormLayout* form = frame->form();
    auto* row = new QWidget(frame);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* folder = new QLabel(row);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(folder, model, &WizardiCloudController::folderTitle,
             &WizardManageConnectionViewController::formChanged);
    auto* choose = new QPushButton(pagetexts::icloudChooseFolder(), row);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    choose->setAutoDefault(false);
    QObject::connect(choose, &QPushButton::clicked, model, &WizardiCloudController::chooseFolder);
    line->addWidget(folder, 1);
    line->addWidget(choose);
    form->addRow(pagetexts::icloudFolder(), row);
    auto* base_ = new QLineEdit(frame);
    base_->setObjectName(QStringLiteral("publicBase"));
    base_->setPlaceholderText(pagetexts::icloudPublicBasePlaceholder());
    base_->setText(model->publicBase());
    QObject::connect(base_, &QLineEdit::textEdited, model, &WizardiCloudController::setPublicBase);
    form->addRow(pagetexts::icloudPublicBase(), base_);
    auto* note = new QLabel(pagetexts::icloudPublicBaseNote(), frame);
    note->setObjectName(QStringLiteral("publicBaseNote"));
    note->setWordWrap(true);
    makeSecondary(note);
    form->addRow(QString(), note);
    // No test here: the main button saves at once.
    QPushButton* save = frame->mainButton();
    QObject::disconnect(save, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(save, &QPushButton::clicked, model, &WizardiCloudController::saveAndDismiss);
    bindText(save, model, &WizardiCloudController::saveTitle,
             &WizardManageConnectionViewController::stateChanged);
    bindEnabled(save, model, &WizardiCloudController::saveEnabled,
                &WizardManageConnectionViewController::stateChanged);
    bindVisible(save, model, &WizardiCloudController::saveVisible,
                &WizardManageConnectionViewController::stateChanged);
    return frame;
}

QWidget* oneDrivePage(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = static_cast<WizardOneDriveViewController*>(base);
    auto* frame = new ConnectionPageFrame(model, pagetexts::oneDriveSubtitle(), parent);
    QFormLayout* form = frame->form();
    form->addRow(makeCredentialRows(model->credentials(), frame));
    auto* email = new QLabel(frame);
    email->setObjectName(QStringLiteral("email"));
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(email, model, &WizardOneDriveViewController::email,
             &WizardManageConnectionViewController::stateChanged);
    form->addRow(pagetexts::oneDriveAccount(), email);
    // The account's row shows only while there is an account.
    const auto showAccount = [form, email, model] {
        form->setRowVisible(email, model->emailVisible());
    };
    QObject::connect(model, &WizardManageConnectionViewController::stateChanged, email,
                     showAccount);
    showAccount();
    form->addRow(QString(), waitingRow(frame, model, &WizardOneDriveViewController::status,
                                       &WizardOneDriveViewController::waiting));
    auto* signout = new QPushButton(pagetexts::oneDriveSignOut(), frame);
    signout->setObjectName(QStringLiteral("signout"));
    signout->setAutoDefault(false);
    QObject::connect(signout, &QPushButton::clicked, model,
                     &WizardOneDriveViewController::signoutAction);
    bindVisible(signout, model, &WizardOneDriveViewController::signoutVisible,
                &WizardManageConnectionViewController::stateChanged);
    form->addRow(QString(), signout);
    // No test here: the main button signs in.
    QPushButton* signin = frame->mainButton();
    QObject::disconnect(signin, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(signin, &QPushButton::clicked, model,
                     &WizardOneDriveViewController::signinAction);
    signin->setText(pagetexts::oneDriveSignIn());
    bindVisible(signin, model, &WizardOneDriveViewController::signinVisible,
                &WizardManageConnectionViewController::stateChanged);
    bindEnabled(signin, model, &WizardOneDriveViewController::signinEnabled,
                &WizardManageConnectionViewController::stateChanged);
    return frame;
}

QWidget* drive2Page(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = static_cast<WizardDrive2ViewController*>(base);
    auto* frame = new ConnectionPageFrame(model, pagetexts::googleDriveSubtitle(), parent);
    QFormLayout* form = frame->form();
    form->addRow(makeCredentialRows(model->credentials(), frame));
    form->addRow(QString(), waitingRow(frame, model, &WizardDrive2ViewController::status,
                                       &WizardDrive2ViewController::waiting));
    auto* sharing = new QPushButton(model->permissionsTitle(), frame);
    sharing->setObjectName(QStringLiteral("permissions"));
    sharing->setAutoDefault(false);
    QObject::connect(sharing, &QPushButton::clicked, model,
                     &WizardDrive2ViewController::openPermissionsPanel);
    bindVisible(sharing, model, &WizardDrive2ViewController::permissionsVisible,
                &WizardManageConnectionViewController::stateChanged);
    form->addRow(QString(), sharing);
    QObject::connect(model, &WizardDrive2ViewController::permissionsSheetRequested, frame,
                     [frame](Drive2PermissionsSheet* sheet) {
                         (new Drive2PermissionsDialog(sheet, frame))->open();
                     });
    auto* signout = new QPushButton(pagetexts::oneDriveSignOut(), frame);
    signout->setObjectName(QStringLiteral("signout"));
    signout->setAutoDefault(false);
    QObject::connect(signout, &QPushButton::clicked, model,
                     &WizardDrive2ViewController::signoutAction);
    bindVisible(signout, model, &WizardDrive2ViewController::signoutVisible,
                &WizardManageConnectionViewController::stateChanged);
    form->addRow(QString(), signout);
    // No test here: the main button signs in.
    QPushButton* signin = frame->mainButton();
    QObject::disconnect(signin, &QPushButton::clicked, model,
                        &WizardManageConnectionViewController::testConnection);
    QObject::connect(signin, &QPushButton::clicked, model,
                     &WizardDrive2ViewController::signinAction);
    signin->setText(pagetexts::googleDriveSignIn());
    bindVisible(signin, model, &WizardDrive2ViewController::signinVisible,
                &WizardManageConnectionViewController::stateChanged);
    bindEnabled(signin, model, &WizardDrive2ViewController::signinEnabled,
                &WizardManageConnectionViewController::stateChanged);
    return frame;
}

} // namespace

void registerSignInPageWidgets(); // SignInPageWidgets.cpp
void registerCloudPageWidgets();  // CloudPageWidgets.cpp

void registerConnectionPageWidgets() {
    // Every page described by data shares one widget; the others replace it with their own.
    for (const QString& identifier : WizardPageFactory::identifiers())
        WizardPageWidgets::registerWidget(identifier, makeFormPageWidget);
    WizardPageWidgets::registerWidget(WizardiCloudController::kIdentifier, icloudPage);
    WizardPageWidgets::registerWidget(WizardOneDriveViewController::kIdentifier, oneDrivePage);
    WizardPageWidgets::registerWidget(WizardDrive2ViewController::kIdentifier, drive2Page);
    WizardPageWidgets::registerWidget(WizardS3ViewController::kIdentifier, s3Page);
    for (const auto kind : {WebDavPageModel::Kind::WebDav, WebDavPageModel::Kind::Fastmail,
                            WebDavPageModel::Kind::Nextcloud})
        WizardPageWidgets::registerWidget(WebDavPageModel(kind).pageName(), webDavPage);
    registerSignInPageWidgets();
    registerCloudPageWidgets();
}

} // namespace sv
