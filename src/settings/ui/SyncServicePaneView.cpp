#include "settings/ui/SyncServicePaneView.h"

#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"
#include "settings/SyncServicePane.h"
#include "settings/SyncServiceTexts.h"
#include "settings/legacy/VXSettings_SyncViewController.h"
#include "settings/pages/SettingsSyncViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace texts = syncservicetexts;
using M = SyncServicePane;

QPushButton* button(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QWidget* loginGroup(M* model, QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("loginView"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* email = new QLineEdit(group);
    email->setObjectName(QStringLiteral("emailAddress"));
    email->setAccessibleName(texts::emailLabel());
    email->setPlaceholderText(texts::emailPlaceholder());
    bindLineEdit(email, model, &M::emailAddress, &M::setEmailAddress, &M::formChanged);
    bindEnabled(email, model, &M::fieldsEnabled, &M::stateChanged);
    auto* password = new QLineEdit(group);
    password->setObjectName(QStringLiteral("password"));
    password->setAccessibleName(texts::passwordLabel());
    password->setEchoMode(QLineEdit::Password);
    bindLineEdit(password, model, &M::password, &M::setPassword, &M::formChanged);
    bindEnabled(password, model, &M::fieldsEnabled, &M::stateChanged);
    form->addRow(texts::emailLabel(), email);
    form->addRow(texts::passwordLabel(), password);
    column->addLayout(form);
    QWidget::setTabOrder(email, password);

    auto* signInRow = new QHBoxLayout;
    QPushButton* signIn = button(QStringLiteral("signInBtn"), texts::signIn(), group);
    signIn->setDefault(true);
    bindEnabled(signIn, model, &M::signInBtnEnabled, &M::stateChanged);
    QObject::connect(signIn, &QPushButton::clicked, model, &M::signInBtn);
    // Return in either field signs in, as the default button would in a dialog.
    QObject::connect(email, &QLineEdit::returnPressed, model, &M::signInBtn);
    QObject::connect(password, &QLineEdit::returnPressed, model, &M::signInBtn);
    signInRow->addWidget(signIn);
    auto* busy = new QProgressBar(group);
    busy->setObjectName(QStringLiteral("loadingIndicator"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumSize(80, 6);
    busy->setAccessibleName(texts::signingIn());
    bindVisible(busy, model, &M::loadingIndicator, &M::stateChanged);
    signInRow->addWidget(busy);
    QLabel* status = label(QStringLiteral("statusMessage"), group);
    bindText(status, model, &M::statusMessage, &M::stateChanged);
    signInRow->addWidget(status, 1);
    column->addLayout(signInRow);

    auto* links = new QHBoxLayout;
    QPushButton* signUp = button(QStringLiteral("signUpBtn"), texts::signUp(), group);
    signUp->setFlat(true);
    QObject::connect(signUp, &QPushButton::clicked, model, &M::signUpBtn);
    links->addWidget(signUp);
    QPushButton* learnMore = button(QStringLiteral("learnMoreBtn"), texts::learnMore(), group);
    learnMore->setFlat(true);
    QObject::connect(learnMore, &QPushButton::clicked, model, &M::learnMoreBtn);
    links->addWidget(learnMore);
    links->addStretch();
    column->addLayout(links);
    bindVisible(group, model, &M::loginView, &M::stateChanged);
    return group;
}

QWidget* loggedInGroup(M* model, QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("loggedInView"));
    auto* form = new QFormLayout(group);
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* accountRow = new QHBoxLayout;
    QLabel* email = label(QStringLiteral("loggedInEmailAddress"), group);
    bindText(email, model, &M::loggedInEmailAddress, &M::stateChanged);
    accountRow->addWidget(email, 1);
    QPushButton* signOut = button(QStringLiteral("signOutBtn"), texts::signOut(), group);
    QObject::connect(signOut, &QPushButton::clicked, model, &M::signOutBtn);
    accountRow->addWidget(signOut);
    form->addRow(texts::signedInAs(), accountRow);
    auto* statusColumn = new QVBoxLayout;
    QLabel* status = label(QStringLiteral("syncStatus"), group);
    bindProperty(status, model, &M::statusChanged, [status, model] {
        status->setText(model->syncStatus().isEmpty() ? texts::noStatus() : model->syncStatus());
    });
    statusColumn->addWidget(status);
    QLabel* date = label(QStringLiteral("syncStatusDate"), group);
    makeSecondary(date);
    bindText(date, model, &M::syncStatusDate, &M::statusChanged);
    bindProperty(date, model, &M::statusChanged, [date, model] { date->setVisible(!model->syncStatusDate().isEmpty()); });
    statusColumn->addWidget(date);
    form->addRow(texts::lastStatus(), statusColumn);
    bindVisible(group, model, &M::loggedInView, &M::stateChanged);
    return group;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SyncServicePaneView::SyncServicePaneView(M* model, const QString& identifier, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(identifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    auto* heading = new QLabel(texts::heading(), this);
    makeHeading(heading, 1.2);
    column->addWidget(heading);
    auto* explanation = new QLabel(texts::explanation(), this);
    explanation->setWordWrap(true);
    makeSecondary(explanation);
    column->addWidget(explanation);
    column->addWidget(loginGroup(model, this));
    column->addWidget(loggedInGroup(model, this));
    column->addWidget(separator(this));

    auto* options = new QFormLayout;
    options->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* interval = new QComboBox(this);
    interval->setObjectName(QStringLiteral("syncInterval"));
    interval->setAccessibleName(texts::intervalLabel());
    interval->addItems(model->syncIntervalItems());
    bindProperty(interval, model, &M::intervalChanged, [interval, model] {
        if (interval->currentIndex() != model->syncInterval())
            interval->setCurrentIndex(model->syncInterval());
    });
    connect(interval, &QComboBox::activated, model, &M::setSyncInterval);
    options->addRow(texts::intervalLabel(), interval);
    column->addLayout(options);
    const auto option = [this, model, column](const QString& name, const QString& title, bool (M::*get)() const,
                                              void (M::*set)(bool)) {
        auto* box = new QCheckBox(title, this);
        box->setObjectName(name);
        box->setAccessibleName(title);
        bindChecked(box, model, get, set, &M::optionsChanged);
        column->addWidget(box);
    };
    option(QStringLiteral("syncLandingPage"), texts::syncLandingPage(), &M::syncLandingPage, &M::setSyncLandingPage);
    option(QStringLiteral("syncPreviewImages"), texts::syncPreviewImages(), &M::syncPreviewImages,
           &M::setSyncPreviewImages);
    column->addStretch();
}

void registerSyncServicePaneWidgets() {
    for (const QString& identifier : {VXSettings_SyncViewController::kIdentifier, SettingsSyncViewController::kIdentifier})
        SettingsPageWidgets::registerWidget(identifier, [identifier](QObject* model, QWidget* parent) -> QWidget* {
            auto* pane = qobject_cast<M*>(model);
            return pane ? new SyncServicePaneView(pane, identifier, parent) : nullptr;
        });
}

} // namespace sv
