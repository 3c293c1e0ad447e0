#include "annotation/editor/ui/AutoRedactRuleSheet.h"

#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/editor/AutoRedactTexts.h"
#include "platform/ui/Bindings.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace T = autoredacttexts;

QLabel* heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    l->setWordWrap(true);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

QPlainTextEdit* editor(QWidget* parent, int minimum, int maximum, bool mono) {
    auto* e = new QPlainTextEdit(parent);
    e->setTabChangesFocus(true);
    // Between its least and largest height, nearer the least, so the whole form fits.
    e->setFixedHeight(minimum + (maximum - minimum) / 4);
    if (mono)
        e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    e->document()->setDocumentMargin(4);
    return e;
}

// A plain-text editor bound both ways to a text property.
template <class Getter, class Setter, class Signal>
void bindPlainText(QPlainTextEdit* edit, AutoRedactRuleSheetModel* model, Getter get, Setter set,
                   Signal changed) {
    edit->setPlainText((model->*get)());
    QObject::connect(edit, &QPlainTextEdit::textChanged, model,
                     [edit, model, set] { (model->*set)(edit->toPlainText()); });
    QObject::connect(model, changed, edit, [edit, model, get] {
        if (edit->toPlainText() != (model->*get)())
            edit->setPlainText((model->*get)());
    });
}

} // namespace

AutoRedactRuleSheet::AutoRedactRuleSheet(AutoRedactRuleSheetModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(kName);
    // At least 440 × 540 where the screen has room for it.
    QSize minimum = AutoRedactRuleSheetModel::kMinimumSize;
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        minimum = minimum.boundedTo(s->availableSize() * 0.9);
    setMinimumSize(minimum);
    contentLayout()->setContentsMargins(20, 0, 20, 20);
    // The form scrolls on a screen too small for it; the buttons stay.
    auto* form = new QScrollArea(this);
    form->setObjectName(QStringLiteral("ruleForm"));
    form->setFrameShape(QFrame::NoFrame);
    form->setWidgetResizable(true);
    form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(form);
    form->setWidget(content);
    contentLayout()->addWidget(form, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    auto* header = new QLabel(model->header(), this);
    QFont big = header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.15);
    header->setFont(big);
    column->addWidget(header);
    column->addSpacing(12);

    column->addWidget(heading(T::name, this));
    column->addSpacing(4);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ruleName"));
    bindLineEdit(m_name, model, &AutoRedactRuleSheetModel::name, &AutoRedactRuleSheetModel::setName,
                 &AutoRedactRuleSheetModel::nameChanged);
    column->addWidget(m_name);
    column->addSpacing(2);
    column->addWidget(caption(QString::fromUtf8(T::nameCaption), this));
    column->addSpacing(12);

    column->addWidget(heading(T::regularExpression, this));
    column->addSpacing(4);
    m_pattern = editor(this, 72, 120, true);
    m_pattern->setObjectName(QStringLiteral("rulePattern"));
    bindPlainText(m_pattern, model, &AutoRedactRuleSheetModel::pattern,
                  &AutoRedactRuleSheetModel::setPattern, &AutoRedactRuleSheetModel::patternChanged);
    column->addWidget(m_pattern);
    column->addSpacing(12);

    column->addWidget(heading(T::sampleText, this));
    column->addSpacing(4);
    m_sample = editor(this, 100, 160, false);
    m_sample->setObjectName(QStringLiteral("ruleSample"));
    bindPlainText(m_sample, model, &AutoRedactRuleSheetModel::sample,
                  &AutoRedactRuleSheetModel::setSample, &AutoRedactRuleSheetModel::sampleChanged);
    column->addWidget(m_sample);
    column->addSpacing(2);
    column->addWidget(caption(QString::fromUtf8(T::sampleCaption), this));
    column->addSpacing(12);

    column->addWidget(heading(T::preview, this));
    column->addSpacing(4);
    m_error = caption(QString(), this);
    m_error->setObjectName(QStringLiteral("rulePreviewError"));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::PlaceholderText, Qt::red);
    m_error->setPalette(red);
    column->addWidget(m_error);
    m_hint = caption(QString(), this);
    m_hint->setObjectName(QStringLiteral("rulePreviewHint"));
    column->addWidget(m_hint);
    m_rowsBox = new QWidget(content);
    m_rowsBox->setObjectName(QStringLiteral("rulePreviewRows"));
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addWidget(m_rowsBox);
    m_more = caption(QString(), this);
    m_more->setObjectName(QStringLiteral("rulePreviewMore"));
    column->addWidget(m_more);
    column->addStretch(1);
    column->addSpacing(16);

    QDialogButtonBox* buttons = buttonBox();
    QPushButton* cancel =
        buttons->addButton(QString::fromUtf8(T::cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ruleCancel"));
    m_save = buttons->addButton(QString::fromUtf8(T::save), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("ruleSave"));
    m_save->setDefault(true);
    bindEnabled(m_save, model, &AutoRedactRuleSheetModel::saveEnabled,
                &AutoRedactRuleSheetModel::previewChanged);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, model, &AutoRedactRuleSheetModel::save);
    connect(model, &AutoRedactRuleSheetModel::previewChanged, this,
            &AutoRedactRuleSheet::syncPreview);
    syncPreview();
    m_name->setFocus();
}

void AutoRedactRuleSheet::syncPreview() {
    m_error->setText(m_model->previewError());
    m_error->setVisible(!m_model->previewError().isEmpty());
    m_hint->setText(m_model->previewHint());
    m_hint->setVisible(!m_model->previewHint().isEmpty());
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.12);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& match : m_model->previewRows()) {
        auto* row = new QLabel(match, m_rowsBox);
        row->setObjectName(QStringLiteral("rulePreviewRow"));
        row->setFont(mono);
        row->setContentsMargins(6, 6, 6, 6);
        row->setTextFormat(Qt::PlainText);
        row->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: 4px;")
                               .arg(accent.red())
                               .arg(accent.green())
                               .arg(accent.blue())
                               .arg(accent.alphaF()));
        m_rows->addWidget(row);
    }
    m_more->setText(m_model->previewMore());
    m_more->setVisible(!m_model->previewMore().isEmpty());
}

void AutoRedactRuleSheet::done(int result) {
    // Escape, Cancel and the close button hand nothing on; the model closes the sheet after Save.
    m_model->cancel();
    DialogWindow::done(result);
}

} // namespace sv
