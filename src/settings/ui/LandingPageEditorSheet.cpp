#include "settings/ui/LandingPageEditorSheet.h"

#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "settings/ui/HtmlHighlighter.h"
#include "settings/ui/LandingWebPreview.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace sv {

namespace texts = landingpagetexts;
using Model = LandingPageEditorModel;

LandingPageEditorSheet::LandingPageEditorSheet(Model* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("panel_customize"));
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    m_editor = new QPlainTextEdit(split);
    m_editor->setObjectName(QStringLiteral("codeEditor"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabChangesFocus(false);
    m_editor->setAcceptDrops(false);
    m_editor->setAccessibleName(model->windowTitle());
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    new HtmlHighlighter(m_editor->document(), dark);
    m_editor->setPlainText(model->text());

    auto* previewColumn = new QWidget(split);
    auto* column = new QVBoxLayout(previewColumn);
    column->setContentsMargins(0, 0, 0, 0);
    m_preview = new LandingWebPreview(previewColumn);
    m_preview->setMinimumSize(landingpreview::kPictureSize);
    column->addWidget(m_preview, 1);
    split->addWidget(m_editor);
    split->addWidget(previewColumn);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    contentLayout()->addWidget(split, 1);

    auto* sync = new QLabel(model->syncLabel(), this);
    sync->setObjectName(QStringLiteral("label_sync"));
    makeSecondary(sync);
    bindVisible(sync, model, &Model::syncLabelVisible, &Model::openedChanged);
    contentLayout()->addWidget(sync);
    auto* error = new QLabel(this);
    error->setObjectName(QStringLiteral("errorText"));
    error->setWordWrap(true);
    error->setForegroundRole(QPalette::BrightText);
    bindProperty(error, model, &Model::errorTextChanged, [error, model] {
        error->setText(model->errorText());
        error->setVisible(!model->errorText().isEmpty());
    });
    contentLayout()->addWidget(error);

    QDialogButtonBox* box = buttonBox();
    if (model->kind() == Model::Kind::Current) {
        QPushButton* reset = box->addButton(texts::reset(), QDialogButtonBox::ResetRole);
        reset->setObjectName(QStringLiteral("button_reset"));
        reset->setAutoDefault(false);
        connect(reset, &QPushButton::clicked, model, &Model::reset);
    }
    QPushButton* cancel = box->addButton(texts::cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("button_cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, model, &Model::cancel);
    QPushButton* save = box->addButton(
        model->kind() == Model::Kind::Current ? texts::save() : texts::saveAndClose(),
        QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("button_save"));
    save->setDefault(true);
    // Return in the editor types a line break; the button takes a click.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { m_model->save(m_preview->picture()); });

    // Two-way: every edit goes to the model; the model's text (open, Reset) comes back.
    connect(m_editor, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setText(m_editor->toPlainText()); });
    connect(model, &Model::textChanged, this, [this] {
        if (m_model->isOpen() && m_editor->toPlainText() != m_model->text())
            m_editor->setPlainText(m_model->text());
    });
    bindProperty(m_preview, model, &Model::previewHtmlChanged,
                 [this] { m_preview->setHtml(m_model->previewHtml()); });
    connect(this, &QDialog::finished, model, &Model::ended);
    m_editor->setFocus();
}

} // namespace sv
