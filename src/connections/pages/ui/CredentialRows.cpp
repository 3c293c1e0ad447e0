#include "connections/pages/ui/CredentialRows.h"

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/pages/ClientCredentialsTexts.h"
#include "platform/ui/Bindings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sv {

QWidget* makeCredentialRows(ClientCredentialsForm* model, QWidget* parent) {
    using Form = ClientCredentialsForm;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("credentials"));
    auto* rows = new QFormLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    auto* text = new QLabel(model->explanation(), box);
    text->setObjectName(QStringLiteral("credentialsExplanation"));
    text->setWordWrap(true);
    rows->addRow(text);

    auto* console = new QPushButton(model->consoleTitle(), box);
    console->setObjectName(QStringLiteral("openConsole"));
    console->setAutoDefault(false);
    console->setToolTip(model->consoleAddress());
    QObject::connect(console, &QPushButton::clicked, model, &Form::openConsole);
    rows->addRow(QString(), console);

    auto* redirectLine = new QWidget(box);
    auto* line = new QHBoxLayout(redirectLine);
    line->setContentsMargins(0, 0, 0, 0);
    if (model->redirectEditable()) {
        auto* edit = new QLineEdit(redirectLine);
        edit->setObjectName(QStringLiteral("redirectAddress"));
        edit->setPlaceholderText(credentialtexts::redirectPagePlaceholder());
        bindLineEdit(edit, model, &Form::redirect, &Form::setRedirect, &Form::changed);
        line->addWidget(edit, 1);
    } else {
        auto* address = new QLabel(redirectLine);
        address->setObjectName(QStringLiteral("redirectAddress"));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bindText(address, model, &Form::redirect, &Form::changed);
        line->addWidget(address, 1);
    }
    auto* copy = new QPushButton(credentialtexts::copy(), redirectLine);
    copy->setObjectName(QStringLiteral("copyRedirect"));
    copy->setAutoDefault(false);
    QObject::connect(copy, &QPushButton::clicked, model, &Form::copyRedirect);
    line->addWidget(copy);
    rows->addRow(credentialtexts::redirect(), redirectLine);

    auto* id = new QLineEdit(box);
    id->setObjectName(QStringLiteral("clientId"));
    bindLineEdit(id, model, &Form::clientId, &Form::setClientId, &Form::changed);
    rows->addRow(model->clientIdLabel(), id);
    if (model->secretVisible()) {
        auto* secret = new QLineEdit(box);
        secret->setObjectName(QStringLiteral("clientSecret"));
        secret->setEchoMode(QLineEdit::Password);
        secret->setPlaceholderText(credentialtexts::secretPlaceholder());
        bindLineEdit(secret, model, &Form::secret, &Form::setSecret, &Form::changed);
        rows->addRow(credentialtexts::clientSecret(), secret);
    }
    bindVisible(box, model, &Form::needed, &Form::changed);
    return box;
}

} // namespace sv
