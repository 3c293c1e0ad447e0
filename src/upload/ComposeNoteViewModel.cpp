#include "upload/ComposeNoteViewModel.h"

#include "platform/Log.h"
#include "upload/NoteTexts.h"

namespace sv {

NoteTemplateViewModel::NoteTemplateViewModel(QObject* parent)
    : WindowModel(notetexts::templateTitle(), QSize(900, 560), parent)
    , m_html(NoteComposer::currentTemplate())
    , m_preview(NoteComposer::previewHtml(m_html)) {
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(200);
    connect(&m_previewTimer, &QTimer::timeout, this, &NoteTemplateViewModel::updatePreview);
}

void NoteTemplateViewModel::setHtml(const QString& html) {
    if (html == m_html)
        return;
    m_html = html;
    Q_EMIT htmlChanged();
    m_previewTimer.start();
}

void NoteTemplateViewModel::updatePreview() {
    const QString preview = NoteComposer::previewHtml(m_html);
    if (preview == m_preview)
        return;
    m_preview = preview;
    Q_EMIT previewHtmlChanged();
}

QString NoteTemplateViewModel::closeTitle() const {
    return notetexts::close();
}

QString NoteTemplateViewModel::saveTitle() const {
    return notetexts::save();
}

bool NoteTemplateViewModel::save() {
    if (!NoteComposer::saveTemplate(m_html))
        return false;
    Q_EMIT closeRequested();
    return true;
}

ComposeNoteViewModel::ComposeNoteViewModel(NoteComposer composer, QObject* parent)
    : WindowModel(notetexts::windowTitle(), QSize(620, 460), parent)
    , m_composer(std::move(composer))
    , m_markdown(!NoteComposer::plaintextNotes())
    , m_fontSize(NoteComposer::fontSize()) {}

void ComposeNoteViewModel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void ComposeNoteViewModel::setMarkdown(bool on) {
    if (on == m_markdown)
        return;
    m_markdown = on;
    NoteComposer::setPlaintextNotes(!on);
    Q_EMIT markdownChanged();
}

QString ComposeNoteViewModel::placeholder() const {
    return notetexts::placeholder();
}

QString ComposeNoteViewModel::markdownTitle() const {
    return notetexts::markdown();
}

QString ComposeNoteViewModel::editTemplateTitle() const {
    return notetexts::editTemplate();
}

QString ComposeNoteViewModel::toolbarTitle() const {
    return notetexts::toolbar();
}

QString ComposeNoteViewModel::templateActionTitle() const {
    return notetexts::templateAction();
}

QString ComposeNoteViewModel::uploadTitle() const {
    return notetexts::upload();
}

QString ComposeNoteViewModel::uploadToolTip() const {
    return notetexts::uploadToolTip();
}

bool ComposeNoteViewModel::sizeKey(const QString& characters) {
    const auto key = NoteComposer::sizeKeyFor(characters);
    if (!key)
        return false;
    SV_LOG_INFO(QStringLiteral("Detected CTRL+"));
    const double size = NoteComposer::applySizeKey(m_fontSize, *key);
    if (size != m_fontSize) {
        m_fontSize = size;
        Q_EMIT fontSizeChanged();
    }
    return true;
}

bool ComposeNoteViewModel::upload() {
    if (!m_composer.upload(m_text))
        return false; // NoteComposer told the user why; the note stays
    setText(QString());
    Q_EMIT closeRequested();
    return true;
}

void ComposeNoteViewModel::openTemplate() {
    if (!m_markdown)
        return;
    Q_EMIT templateSheetRequested(new NoteTemplateViewModel);
}

} // namespace sv
