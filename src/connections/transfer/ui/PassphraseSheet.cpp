#include "connections/transfer/ui/PassphraseSheet.h"

#include "connections/transfer/ConnectionTransfer.h"
#include "connections/transfer/PassphraseSheetModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

QLineEdit* masked(const QString& name, const QString& placeholder, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

PassphraseSheet::PassphraseSheet(PassphraseSheetModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("passphraseSheet"));
    model->setParent(this);
    QVBoxLayout* column = contentLayout();
    auto* prompt = new QLabel(model->prompt(), this);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    QLineEdit* first =
        masked(QStringLiteral("exportPassphrase"), model->passphrasePlaceholder(), this);
    QLineEdit* second =
        masked(QStringLiteral("exportPassphraseAgain"), model->repeatedPlaceholder(), this);
    bindLineEdit(first, model, &PassphraseSheetModel::passphrase,
                 &PassphraseSheetModel::setPassphrase, &PassphraseSheetModel::changed);
    bindLineEdit(second, model, &PassphraseSheetModel::repeated, &PassphraseSheetModel::setRepeated,
                 &PassphraseSheetModel::changed);
    column->addWidget(first);
    column->addWidget(second);
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    makeSecondary(hint);
    bindText(hint, model, &PassphraseSheetModel::hint, &PassphraseSheetModel::changed);
    column->addWidget(hint);

    QDialogButtonBox* buttons = buttonBox();
    buttons->addButton(model->cancelTitle(), QDialogButtonBox::RejectRole);
    QPushButton* exportButton =
        buttons->addButton(model->exportTitle(), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("exportAction"));
    exportButton->setDefault(true);
    bindEnabled(exportButton, model, &PassphraseSheetModel::canExport,
                &PassphraseSheetModel::changed);
    connect(buttons, &QDialogButtonBox::accepted, model, &PassphraseSheetModel::confirm);
    connect(this, &QDialog::rejected, model, &PassphraseSheetModel::cancel);
    first->setFocus();
}

void PassphraseSheet::install() {
    ConnectionTransfer::setPassphraseSheet(
        [](const QString& window, std::function<void(const QString&)> done) {
            QWidget* owner = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!window.isEmpty() && w->objectName() == window && w->isVisible())
                    owner = w;
            auto* sheet = new PassphraseSheet(new PassphraseSheetModel(std::move(done)), owner);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            if (owner)
                sheet->open();
            else
                sheet->show();
        });
}

} // namespace sv
