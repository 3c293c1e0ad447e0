// The widget of every page described by data (WizardFormViewController): one row per field,
// in the descriptor's order, on the shared page frame.
#include "connections/pages/ui/FormPageWidget.h"

#include "connections/pages/PageTexts.h"
#include "connections/pages/WizardFormViewController.h"
#include "connections/wizard/ui/ConnectionPageFrame.h"
#include "platform/ui/Bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace sv {

namespace {

QWidget* textRow(WizardFormViewController* model, const PageField& f, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(f.name);
    if (f.kind == PageField::Kind::Secret)
        edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(f.placeholder);
    const QString name = f.name;
    bindProperty(edit, model, &WizardManageConnectionViewController::formChanged,
                 [edit, model, name] {
                     const QString value = model->field(name).toString();
                     if (edit->text() != value)
                         edit->setText(value);
                 });
    QObject::connect(edit, &QLineEdit::textChanged, model,
                     [model, name](const QString& text) { model->setField(name, text); });
    return edit;
}

// An editable box for a text field that offers values.
QWidget* editableBoxRow(WizardFormViewController* model, const PageField& f, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(f.name);
    combo->setEditable(true);
    combo->addItems(f.items);
    const QString name = f.name;
    bindProperty(combo, model, &WizardManageConnectionViewController::formChanged,
                 [combo, model, name] {
                     const QString value = model->field(name).toString();
                     if (combo->currentText() != value)
                         combo->setCurrentText(value);
                 });
    QObject::connect(combo, &QComboBox::currentTextChanged, model,
                     [model, name](const QString& text) { model->setField(name, text); });
    return combo;
}

QWidget* checkRow(WizardFormViewController* model, const PageField& f, QWidget* parent) {
    auto* box = new QCheckBox(f.label, parent);
    box->setObjectName(f.name);
    const QString name = f.name;
    bindProperty(box, model, &WizardManageConnectionViewController::formChanged,
                 [box, model, name] {
                     const bool on = model->field(name).toBool();
                     if (box->isChecked() != on)
                         box->setChecked(on);
                 });
    QObject::connect(box, &QCheckBox::toggled, model,
                     [model, name](bool on) { model->setField(name, on); });
    return box;
}

QWidget* choiceRow(WizardFormViewController* model, const PageField& f, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(f.name);
    for (const PageChoiceRow& row : f.rows)
        combo->addItem(row.name);
    combo->setMaxVisibleItems(14);
    // Nothing chosen stores the first row (or the type's own choice).
    QString shownWhenNone = f.rows.isEmpty() ? QString() : f.rows.first().name;
    for (const PageChoiceRow& row : f.rows)
        if (!f.noChoice.isEmpty() && row.value == f.noChoice)
            shownWhenNone = row.name;
    combo->setPlaceholderText(shownWhenNone);
    const QString name = f.name;
    bindProperty(combo, model, &WizardManageConnectionViewController::formChanged,
                 [combo, model, name] {
                     const int row = model->field(name).toInt();
                     if (combo->currentIndex() != row)
                         combo->setCurrentIndex(row);
                 });
    QObject::connect(combo, &QComboBox::currentIndexChanged, model,
                     [model, name](int row) { model->setField(name, row); });
    return combo;
}

QWidget* keyFileRow(WizardFormViewController* model, const PageField& f, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QPushButton(row);
    choose->setObjectName(f.name);
    choose->setAutoDefault(false);
    auto* clear = new QPushButton(pagetexts::clearKey(), row);
    clear->setObjectName(f.name + QStringLiteral("Clear"));
    clear->setAutoDefault(false);
    const QString name = f.name;
    const QString none = f.label;
    // Clear takes input only while a file is chosen.
    bindProperty(choose, model, &WizardManageConnectionViewController::formChanged,
                 [choose, clear, model, name, none] {
                     choose->setText(model->fileTitle(name));
                     clear->setEnabled(model->fileTitle(name) != none);
                 });
    QObject::connect(choose, &QPushButton::clicked, model,
                     [model, name] { model->chooseFile(name); });
    QObject::connect(clear, &QPushButton::clicked, model,
                     [model, name] { model->clearFile(name); });
    layout->addWidget(choose, 1);
    layout->addWidget(clear);
    return row;
}

} // namespace

QWidget* makeFormPageWidget(WizardManageConnectionViewController* base, QWidget* parent) {
    auto* model = qobject_cast<WizardFormViewController*>(base);
    if (!model)
        return nullptr;
    const PageDescriptor& d = model->descriptor();
    auto* frame = new ConnectionPageFrame(model, d.subtitle, parent);
    QFormLayout* form = frame->form();
    for (const PageField& f : d.fields) {
        QWidget* control = nullptr;
        switch (f.kind) {
        case PageField::Kind::Text:
        case PageField::Kind::Secret:
            control =
                f.items.isEmpty() ? textRow(model, f, frame) : editableBoxRow(model, f, frame);
            form->addRow(f.label, control);
            break;
        case PageField::Kind::Check:
            control = checkRow(model, f, frame);
            form->addRow(QString(), control);
            break;
        case PageField::Kind::Choice:
            control = choiceRow(model, f, frame);
            form->addRow(f.label, control);
            break;
        case PageField::Kind::KeyFile:
            control = keyFileRow(model, f, frame);
            form->addRow(f.label, control);
            break;
        }
        if (f.enabled) {
            const QString name = f.name;
            bindProperty(
                control, model, &WizardManageConnectionViewController::formChanged,
                [control, model, name] { control->setEnabled(model->fieldEnabled(name)); });
        }
    }
    if (d.placeholdersHelp) {
        auto* learn = new QPushButton(pagetexts::learnMore(), frame);
        learn->setObjectName(QStringLiteral("learnMorePlaceholders"));
        learn->setFlat(true);
        learn->setAutoDefault(false);
        QObject::connect(learn, &QPushButton::clicked, model,
                         &WizardFormViewController::learnMorePlaceholders);
        form->addRow(QString(), learn);
    }
    if (!d.websiteUrl.isEmpty()) {
        auto* site = new QPushButton(d.websiteTitle, frame);
        site->setObjectName(QStringLiteral("openWebsite"));
        site->setAutoDefault(false);
        QObject::connect(site, &QPushButton::clicked, model,
                         &WizardFormViewController::openWebsiteAction);
        form->addRow(QString(), site);
    }
    if (d.troubleshooting) {
        auto* trouble = new QPushButton(pagetexts::troubleshooting(), frame);
        trouble->setObjectName(QStringLiteral("troubleshooting"));
        trouble->setAutoDefault(false);
        QObject::connect(trouble, &QPushButton::clicked, model,
                         [model] { QMetaObject::invokeMethod(model, "troubleshooting"); });
        form->addRow(QString(), trouble);
    }
    return frame;
}

} // namespace sv
