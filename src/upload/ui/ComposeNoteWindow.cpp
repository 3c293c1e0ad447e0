#include "upload/ui/ComposeNoteWindow.h"

#include "platform/ui/Bindings.h"
#include "upload/ComposeNoteViewModel.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace sv {

namespace {

// The characters of a Ctrl size key: "+" arrives as "=" on layouts where it needs Shift; both
// mean larger.
QString sizeCharacters(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return QString(QLatin1Char('+'));
    case Qt::Key_Minus:
        return QString(QLatin1Char('-'));
    case Qt::Key_0:
        return QString(QLatin1Char('0'));
    default:
        return event->text();
    }
}

} // namespace

NoteTextView::NoteTextView(ComposeNoteViewModel* model, QWidget* parent) : QPlainTextEdit(parent), m_model(model) {
    setPlaceholderText(m_model->placeholder());
    bindProperty(this, m_model, &ComposeNoteViewModel::fontSizeChanged, [this] { applyFontSize(); });
    bindProperty(this, m_model, &ComposeNoteViewModel::textChanged, [this] {
        if (toPlainText() != m_model->text())
            setPlainText(m_model->text());
    });
    connect(this, &QPlainTextEdit::textChanged, m_model, [this] { m_model->setText(toPlainText()); });
}

double NoteTextView::fontSize() const {
    return m_model->fontSize();
}

void NoteTextView::applyFontSize() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(m_model->fontSize());
    setFont(font);
}

void NoteTextView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        m_model->upload();
        return;
    }
    if ((event->modifiers() & Qt::ControlModifier) && m_model->sizeKey(sizeCharacters(event)))
        return; // a size key at its limit is used up without effect
    QPlainTextEdit::keyPressEvent(event);
}

NoteTemplateSheet::NoteTemplateSheet(NoteTemplateViewModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model)
    , m_editor(new QPlainTextEdit(this))
    , m_preview(new QTextBrowser(this)) {
    setModal(true);
    m_editor->setObjectName(QStringLiteral("templateSource"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setObjectName(QStringLiteral("templatePreview"));
    m_preview->setOpenLinks(false);
    m_preview->setAcceptDrops(false);
    auto* split = new QSplitter(this);
    split->addWidget(m_editor);
    split->addWidget(m_preview);
    contentLayout()->addWidget(split, 1);
    QDialogButtonBox* buttons = buttonBox();
    buttons->addButton(m_model->closeTitle(), QDialogButtonBox::RejectRole);
    buttons->addButton(m_model->saveTitle(), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &NoteTemplateSheet::saveAndClose);

    bindProperty(m_editor, m_model, &NoteTemplateViewModel::htmlChanged, [this] {
        if (m_editor->toPlainText() != m_model->html())
            m_editor->setPlainText(m_model->html());
    });
    connect(m_editor, &QPlainTextEdit::textChanged, m_model, [this] { m_model->setHtml(m_editor->toPlainText()); });
    bindProperty(m_preview, m_model, &NoteTemplateViewModel::previewHtmlChanged,
                 [this] { m_preview->setHtml(m_model->previewHtml()); });
}

void NoteTemplateSheet::saveAndClose() {
    if (m_model->save())
        accept();
}

ComposeNoteWindow::ComposeNoteWindow(ComposeNoteViewModel* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model)
    , m_text(new NoteTextView(model, this))
    , m_markdown(new QCheckBox(model->markdownTitle(), this))
    , m_templateButton(new QPushButton(model->editTemplateTitle(), this)) {
    m_text->setObjectName(QStringLiteral("note"));
    m_markdown->setObjectName(QStringLiteral("markdown"));
    m_templateButton->setObjectName(QStringLiteral("editTemplate"));
    auto* toolbar = addToolBar(m_model->toolbarTitle());
    toolbar->setObjectName(QStringLiteral("noteToolbar"));
    toolbar->setMovable(false);
    m_templateAction = toolbar->addAction(m_model->templateActionTitle());
    m_uploadAction = toolbar->addAction(QIcon::fromTheme(QStringLiteral("document-send")), m_model->uploadTitle());
    m_uploadAction->setToolTip(m_model->uploadToolTip());

    auto* options = new QHBoxLayout;
    options->addWidget(m_markdown);
    options->addWidget(m_templateButton);
    options->addStretch(1);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_text, 1);
    layout->addLayout(options);
    setCentralWidget(central);

    bindChecked(m_markdown, m_model, &ComposeNoteViewModel::markdown, &ComposeNoteViewModel::setMarkdown,
                &ComposeNoteViewModel::markdownChanged);
    bindEnabled(m_templateButton, m_model, &ComposeNoteViewModel::templateEnabled, &ComposeNoteViewModel::markdownChanged);
    bindProperty(this, m_model, &ComposeNoteViewModel::markdownChanged,
                 [this] { m_templateAction->setEnabled(m_model->templateEnabled()); });
    connect(m_templateButton, &QPushButton::clicked, m_model, &ComposeNoteViewModel::openTemplate);
    connect(m_templateAction, &QAction::triggered, m_model, &ComposeNoteViewModel::openTemplate);
    connect(m_uploadAction, &QAction::triggered, m_model, &ComposeNoteViewModel::upload);
    connect(m_model, &ComposeNoteViewModel::templateSheetRequested, this, &ComposeNoteWindow::openTemplateSheet);
}

void ComposeNoteWindow::openTemplateSheet(NoteTemplateViewModel* sheet) {
    delete m_sheet;
    m_sheet = new NoteTemplateSheet(sheet, this);
    m_sheet->open();
}

} // namespace sv
