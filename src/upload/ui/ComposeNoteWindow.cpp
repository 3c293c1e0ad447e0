#include "upload/ui/ComposeNoteWindow.h"

#include "platform/Log.h"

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

NoteTextView::NoteTextView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_fontSize(NoteComposer::fontSize()) {
    setPlaceholderText(QStringLiteral("Enter your note… Press Ctrl+ to increase and Ctrl- to "
                                      "decrease font size, press ⇧↩ to upload."));
    applyFontSize();
}

void NoteTextView::applyFontSize() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(m_fontSize);
    setFont(font);
}

void NoteTextView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT uploadRequested();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // "+" arrives as "=" on layouts where it needs Shift; both mean larger.
        QString characters = event->text();
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
            characters = QStringLiteral("+");
        else if (event->key() == Qt::Key_Minus)
            characters = QStringLiteral("-");
        else if (event->key() == Qt::Key_0)
            characters = QStringLiteral("0");
        if (const auto key = NoteComposer::sizeKeyFor(characters)) {
            SV_LOG_INFO(QStringLiteral("Detected CTRL+"));
            const double size = NoteComposer::applySizeKey(m_fontSize, *key);
            if (size != m_fontSize) {
                m_fontSize = size;
                applyFontSize();
            }
            return; // a size key at its limit is used up without effect
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

NoteTemplateSheet::NoteTemplateSheet(QWidget* parent)
    : QDialog(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_preview(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Note Template"));
    setModal(true);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setOpenLinks(false);
    m_preview->setAcceptDrops(false);
    auto* split = new QSplitter(this);
    split->addWidget(m_editor);
    split->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(900, 560);

    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(200);
    connect(&m_previewTimer, &QTimer::timeout, this,
            [this] { updatePreview(m_editor->toPlainText()); });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_previewTimer.start(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &NoteTemplateSheet::saveAndClose);

    const QString html = NoteComposer::currentTemplate();
    updatePreview(html);
    m_editor->setPlainText(html);
    m_previewTimer.stop(); // the preview already shows what was loaded
}

void NoteTemplateSheet::updatePreview(const QString& html) {
    m_preview->setHtml(NoteComposer::previewHtml(html));
}

void NoteTemplateSheet::saveAndClose() {
    if (NoteComposer::saveTemplate(m_editor->toPlainText()))
        accept();
}

ComposeNoteWindow::ComposeNoteWindow(NoteComposer composer, QWidget* parent)
    : QMainWindow(parent)
    , m_composer(std::move(composer))
    , m_text(new NoteTextView(this))
    , m_markdown(new QCheckBox(QStringLiteral("Markdown"), this))
    , m_templateButton(new QPushButton(QStringLiteral("Edit Template…"), this)) {
    setWindowTitle(QStringLiteral("New Note"));
    auto* toolbar = addToolBar(QStringLiteral("Note"));
    toolbar->setMovable(false);
    m_templateAction = toolbar->addAction(QStringLiteral("Template"));
    m_uploadAction = toolbar->addAction(QIcon::fromTheme(QStringLiteral("document-send")),
                                        QStringLiteral("Upload"));
    m_uploadAction->setToolTip(QStringLiteral("Upload the note (Shift+Return)"));

    auto* options = new QHBoxLayout;
    options->addWidget(m_markdown);
    options->addWidget(m_templateButton);
    options->addStretch(1);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_text, 1);
    layout->addLayout(options);
    setCentralWidget(central);
    resize(620, 460);

    m_markdown->setChecked(!NoteComposer::plaintextNotes());
    updateTemplateButton();
    connect(m_markdown, &QCheckBox::toggled, this, [this](bool on) {
        NoteComposer::setPlaintextNotes(!on);
        updateTemplateButton();
    });
    connect(m_templateButton, &QPushButton::clicked, this, &ComposeNoteWindow::openTemplateSheet);
    connect(m_templateAction, &QAction::triggered, this, &ComposeNoteWindow::openTemplateSheet);
    connect(m_uploadAction, &QAction::triggered, this, &ComposeNoteWindow::upload);
    connect(m_text, &NoteTextView::uploadRequested, this, &ComposeNoteWindow::upload);
}

void ComposeNoteWindow::updateTemplateButton() {
    m_templateButton->setEnabled(m_markdown->isChecked());
    m_templateAction->setEnabled(m_markdown->isChecked());
}

void ComposeNoteWindow::upload() {
    if (!m_composer.upload(m_text->toPlainText()))
        return; // NoteComposer told the user why; the note stays
    m_text->clear();
    close();
}

void ComposeNoteWindow::openTemplateSheet() {
    if (!m_markdown->isChecked())
        return;
    delete m_sheet;
    m_sheet = new NoteTemplateSheet(this);
    m_sheet->open();
}

} // namespace sv
