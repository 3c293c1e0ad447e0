#pragma once

// The note window's model: the note's text (set on every edit), the Markdown switch (stored at
// once), the font size with its Ctrl keys, the upload, and the template sheet's model with its
// preview, refreshed 0.2 s after the last change. The work is NoteComposer's.

#include "platform/WindowModel.h"
#include "upload/NoteComposer.h"

#include <QTimer>

namespace sv {

class NoteTemplateViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(QString previewHtml READ previewHtml NOTIFY previewHtmlChanged)
public:
    explicit NoteTemplateViewModel(QObject* parent = nullptr);

    QString html() const { return m_html; }
    // Each change refreshes the preview 0.2 s after the last one.
    void setHtml(const QString& html);
    QString previewHtml() const { return m_preview; }
    QString closeTitle() const;
    QString saveTitle() const;

    // Stores the template and closes, or stays open after NoteComposer's alert.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void htmlChanged();
    void previewHtmlChanged();

private:
    void updatePreview();

    QString m_html;
    QString m_preview;
    QTimer m_previewTimer;
};

class ComposeNoteViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
public:
    explicit ComposeNoteViewModel(NoteComposer composer = NoteComposer(), QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool markdown() const { return m_markdown; }
    void setMarkdown(bool on);
    // The template can be edited for Markdown notes only.
    bool templateEnabled() const { return m_markdown; }
    double fontSize() const { return m_fontSize; }

    QString placeholder() const;
    QString markdownTitle() const;
    QString editTemplateTitle() const;
    QString toolbarTitle() const;
    QString templateActionTitle() const;
    QString uploadTitle() const;
    QString uploadToolTip() const;

    // Ctrl with these characters: true when it was a size key (used up even at a limit).
    Q_INVOKABLE bool sizeKey(const QString& characters);
    // Uploads the note; on success the text is cleared and the window closes.
    Q_INVOKABLE bool upload();
    // Asks for the template sheet (Markdown notes only).
    Q_INVOKABLE void openTemplate();

Q_SIGNALS:
    void textChanged();
    void markdownChanged();
    void fontSizeChanged();
    // The widget shows the sheet for this model (made for each opening).
    void templateSheetRequested(NoteTemplateViewModel* sheet);

private:
    NoteComposer m_composer;
    QString m_text;
    bool m_markdown;
    double m_fontSize;
};

} // namespace sv
