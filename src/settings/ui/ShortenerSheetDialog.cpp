#include "settings/ui/ShortenerSheetDialog.h"

#include "platform/WindowModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"
#include "settings/ShortenerSheetsModel.h"
#include "settings/ShortenerTexts.h"
#include "settings/UploadsTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

ShortenerSheetDialog::ShortenerSheetDialog(ShortenerSheetsModel* model, QWidget* parent)
    : DialogWindow(
          new WindowModel(model->sheetTitle(), QSize(480, model->sheet() == 8 ? 460 : 0)), parent)
    , m_model(model) {
    windowModel()->setParent(this);
    setObjectName(ShortenerSheetsModel::sheetWindowName(model->sheet()));
    const int sheet = model->sheet();
    auto* form = new QFormLayout;
    for (const auto& field : ShortenerSheetsModel::fieldsOf(sheet)) {
        const QString name = field.name;
        QWidget* editor = nullptr;
        if (field.type == ShortenerSheetsModel::Type::Bool) {
            auto* box = new QCheckBox(model->title(name), this);
            box->setChecked(model->value(name).toBool());
            connect(box, &QCheckBox::toggled, model,
                    [model, name](bool on) { model->setValue(name, on); });
            form->addRow(QString(), box);
            editor = box;
        } else if (field.type == ShortenerSheetsModel::Type::Int) {
            auto* combo = new QComboBox(this);
            combo->addItems(model->items(name));
            combo->setCurrentIndex(model->value(name).toInt());
            connect(combo, &QComboBox::activated, model,
                    [model, name](int index) { model->setValue(name, index); });
            form->addRow(model->title(name), combo);
            editor = combo;
        } else {
            auto* edit = new QLineEdit(model->value(name).toString(), this);
            if (ShortenerSheetsModel::isCredential(name))
                edit->setEchoMode(QLineEdit::Password);
            edit->setToolTip(model->toolTip(name));
            connect(edit, &QLineEdit::textEdited, model,
                    [model, name](const QString& text) { model->setValue(name, text); });
            form->addRow(model->title(name), edit);
            editor = edit;
        }
        editor->setObjectName(name);
        const auto refresh = [this, model, name, editor] {
            editor->setEnabled(model->isEnabled(name));
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                if (edit->text() != model->value(name).toString())
                    edit->setText(model->value(name).toString());
            }
        };
        refresh();
        connect(model, &ShortenerSheetsModel::fieldChanged, editor,
                [refresh, name](const QString& changed) {
                    if (changed == name)
                        refresh();
                });
    }
    contentLayout()->addLayout(form);

    if (sheet == 10) {
        auto* signIn = new QPushButton(this);
        signIn->setObjectName(QStringLiteral("dub2_signin"));
        bindText(signIn, model, &ShortenerSheetsModel::dubSignInTitle,
                 &ShortenerSheetsModel::dubSignInChanged);
        bindEnabled(signIn, model, &ShortenerSheetsModel::dubSignInEnabled,
                    &ShortenerSheetsModel::dubSignInChanged);
        connect(signIn, &QPushButton::clicked, model, &ShortenerSheetsModel::dubSignIn);
        contentLayout()->addWidget(signIn, 0, Qt::AlignLeft);
    }

    auto* status = new QHBoxLayout;
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("progress"));
    busy->setRange(0, 0);
    busy->setMaximumWidth(120);
    busy->setTextVisible(false);
    bindVisible(busy, model, &ShortenerSheetsModel::testing,
                &ShortenerSheetsModel::testStateChanged);
    auto* success = new QLabel(uploadstexts::testSucceeded(), this);
    success->setObjectName(QStringLiteral("success"));
    bindVisible(success, model, &ShortenerSheetsModel::testSucceeded,
                &ShortenerSheetsModel::testStateChanged);
    status->addWidget(busy);
    status->addWidget(success);
    status->addStretch(1);
    contentLayout()->addLayout(status);
    contentLayout()->addStretch(1);

    QDialogButtonBox* buttons = buttonBox();
    if (sheet == 1 || sheet == 2 || sheet == 3 || sheet == 8) {
        QPushButton* help = buttons->addButton(uploadstexts::help(), QDialogButtonBox::HelpRole);
        connect(help, &QPushButton::clicked, model, &ShortenerSheetsModel::openHelp);
    } else {
        QPushButton* page =
            buttons->addButton(shortenertexts::providerPageButton(), QDialogButtonBox::HelpRole);
        connect(page, &QPushButton::clicked, model, &ShortenerSheetsModel::openProviderPage);
    }
    if (ShortenerSheetsModel::isTestable(sheet)) {
        QPushButton* test = buttons->addButton(uploadstexts::test(), QDialogButtonBox::ActionRole);
        test->setObjectName(QStringLiteral("test"));
        test->setAutoDefault(false);
        connect(test, &QPushButton::clicked, model, &ShortenerSheetsModel::test);
        // The advanced sheet runs one test at a time.
        if (sheet == 8)
            connect(model, &ShortenerSheetsModel::testStateChanged, test,
                    [test, model] { test->setEnabled(!model->testing()); });
    }
    QPushButton* cancel = buttons->addButton(uploadstexts::cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton* save = buttons->addButton(uploadstexts::save(), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, model, [model] { model->save(); });
    connect(cancel, &QPushButton::clicked, this, &ShortenerSheetDialog::reject);
    connect(model, &ShortenerSheetsModel::endSheetRequested, this, [this] {
        m_ending = true;
        close();
    });
}

void ShortenerSheetDialog::reject() {
    if (!m_ending) {
        m_ending = true;
        m_model->cancel();
    }
    DialogWindow::reject();
}

} // namespace sv
